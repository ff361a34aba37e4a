/*
 * Plays voices on SDL2_mixer channels. Each clip is converted to the device's format once, by
 * chunkFor, and start puts the result on a free channel. Two tables link voices and channels, one
 * in each direction, and channelOf believes a link only when both agree, because the mixer reuses
 * a channel whose sound has ended without this class being told. When no device opens,
 * openDeviceOrRecording falls back to a backend that only records.
 */
#include "platform/audio/mixer_backend.h"

#include "platform/audio/recording_backend.h"
#include "platform/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

constexpr int kMixChannels = 32;

// Volumes outside 0..1 are clamped first; with the mixer's maximum of 128, 0.5 becomes 64.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

// Mix_QuickLoad_RAW does not copy the samples, so `pcm` has to stay in place and unchanged as long
// as `chunk` is used. Holding the clip also keeps its address, the key in m_chunks, from being
// taken by another clip.
struct MixerBackend::Chunk {
    Asset<AudioClip> clip; // keeps the clip alive as long as its converted copy
    std::vector<Uint8> pcm;
    Mix_Chunk* chunk = nullptr;
};

std::unique_ptr<MixerBackend> MixerBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // Each successful SDL_InitSubSystem needs one matching quit: here on failure, otherwise in
        // the destructor.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerBackend> b(new MixerBackend());
    // The device may not run exactly as asked, so conversions go by the settings it reports.
    Mix_QuerySpec(&b->m_rate, &b->m_format, &b->m_channels);
    // The table is sized by the number of channels the mixer really gave; 0 marks a channel that
    // has carried no voice, as AudioSystem numbers its voices from 1.
    b->m_channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kMixChannels)), 0);
    return b;
}

MixerBackend::~MixerBackend() {
    // The channels read straight from the pcm buffers, so they are halted before chunks and
    // buffers go, and the device is closed last.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : m_chunks)
        Mix_FreeChunk(c->chunk);
    m_chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Gives nullptr for a clip that is empty, malformed or not convertible. Failures are not cached,
// so the next call tries again.
MixerBackend::Chunk* MixerBackend::chunkFor(const Asset<AudioClip>& clip) {
    if (auto it = m_chunks.find(clip.get()); it != m_chunks.end()) return it->second.get();
    const AudioClip& c = *clip;
    if (c.frames() == 0 || c.channels <= 0 || c.channels > 8 || c.sampleRate <= 0) return nullptr;
    const SDL_AudioFormat from = c.format == AudioClip::Format::Float32 ? AUDIO_F32SYS : AUDIO_S16SYS;
    const auto* data = c.format == AudioClip::Format::Float32 ? reinterpret_cast<const Uint8*>(c.f32.data())
                                                              : reinterpret_cast<const Uint8*>(c.s16.data());
    const size_t bytes = c.frames() * static_cast<size_t>(c.channels) *
                         (c.format == AudioClip::Format::Float32 ? sizeof(float) : sizeof(int16_t));

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(c.channels), c.sampleRate, m_format,
                          static_cast<Uint8>(m_channels), m_rate) < 0) {
        log::warning("Cannot convert sound '" + clip.name() + "' for the device: " + SDL_GetError());
        return nullptr;
    }
    auto chunk = std::make_unique<Chunk>();
    chunk->clip = clip;
    // SDL converts in place and may need more room on the way than the input takes, so the buffer
    // is len_mult times the input from the start.
    chunk->pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::copy(data, data + bytes, chunk->pcm.begin());
    cvt.buf = chunk->pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        log::warning("Cannot convert sound '" + clip.name() + "' for the device: " + SDL_GetError());
        return nullptr;
    }
    // The converted sound can be shorter than the buffer; playing the whole buffer would add
    // leftover bytes at the end.
    const auto converted = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    chunk->chunk = Mix_QuickLoad_RAW(chunk->pcm.data(), converted);
    if (!chunk->chunk) return nullptr;
    return m_chunks.emplace(clip.get(), std::move(chunk)).first->second.get();
}

void MixerBackend::prepare(const Asset<AudioClip>& clip) {
    if (clip) chunkFor(clip);
}

void MixerBackend::start(const VoiceStart& v) {
    if (!v.clip) return;
    Chunk* c = chunkFor(v.clip);
    if (!c) return;
    // Channel -1 asks for any free one. The last argument counts repeats: -1 loops without end, 0
    // plays once.
    const int channel = Mix_PlayChannel(-1, c->chunk, v.loop ? -1 : 0);
    // A voice dropped here gets no table entry, so later calls with its id do nothing.
    if (channel < 0 || static_cast<size_t>(channel) >= m_channelVoice.size()) return; // every channel busy
    // A channel keeps the volume of its previous sound, so it is set on each start.
    Mix_Volume(channel, mixVolume(v.volume));
    m_channelVoice[static_cast<size_t>(channel)] = v.id;
    m_voiceChannel[v.id] = channel;
}

// If voice 5 ended on channel 3 and voice 9 started there, m_channelVoice[3] is 9, so asking for 5
// gives -1 and voice 9 is left alone.
int MixerBackend::channelOf(VoiceId id) const {
    auto it = m_voiceChannel.find(id);
    if (it == m_voiceChannel.end()) return -1;
    // A channel whose voice ended may since carry another one.
    return m_channelVoice[static_cast<size_t>(it->second)] == id ? it->second : -1;
}

void MixerBackend::setVolume(VoiceId id, float volume) {
    if (const int ch = channelOf(id); ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void MixerBackend::stop(VoiceId id, float) {
    if (const int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
    m_voiceChannel.erase(id);
}

// With the entry gone channelOf gives -1, so later volume or stop calls for this id do not touch
// the tail.
void MixerBackend::release(VoiceId id, float) {
    // The mixer may still be on the last buffer of the voice: let it play out.
    m_voiceChannel.erase(id);
}

int MixerBackend::playingVoices() const { return Mix_Playing(-1); }

std::unique_ptr<AudioBackend> openDeviceOrRecording() {
    std::string error;
    if (auto device = MixerBackend::open(error)) return device;
    log::warning("No sound device (" + error + "); sounds are recorded instead of played.");
    return std::make_unique<RecordingBackend>();
}

} // namespace platform::audio
