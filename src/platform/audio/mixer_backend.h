#pragma once
// MixerBackend: plays voices on the sound device through SDL2_mixer (the windowed game uses it).

#include "platform/audio/audio_backend.h"

#include <map>
#include <memory>
#include <vector>

namespace platform::audio {

class MixerBackend final : public AudioBackend {
public:
    /// Opens the device (Mix_OpenAudio); nullptr with `error` set when there is none.
    static std::unique_ptr<MixerBackend> open(std::string& error);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    const char* name() const override { return "SDL2_mixer"; }
    void prepare(const Asset<AudioClip>& clip) override;
    void start(const VoiceStart& voice) override;
    void setVolume(VoiceId id, float volume) override;
    void stop(VoiceId id, float time) override;
    void release(VoiceId id, float time) override;

    /// Voices the mixer is playing now.
    int playingVoices() const;

private:
    MixerBackend() = default;
    struct Chunk;
    /// The clip converted to the device's format, made once per clip.
    Chunk* chunkFor(const Asset<AudioClip>& clip);
    /// The channel still playing `id`, or -1.
    int channelOf(VoiceId id) const;

    int m_rate = 0;
    uint16_t m_format = 0;
    int m_channels = 0;
    std::map<const AudioClip*, std::unique_ptr<Chunk>> m_chunks;
    std::map<VoiceId, int> m_voiceChannel;
    std::vector<VoiceId> m_channelVoice; ///< the voice last started on each mixer channel
};

/// The device backend, or (when no device can be opened) a recording backend and one log line.
std::unique_ptr<AudioBackend> openDeviceOrRecording();

} // namespace platform::audio
