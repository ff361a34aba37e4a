/*
 * Keeps a Voice record for each sound and tells the backend when it starts, changes volume, is cut
 * off or runs out. play and playOneShot add voices, stop removes those of one source, and endFrame
 * moves the remaining ones along. The backend has not heard of a voice that is still waiting, so
 * only started voices are stopped there. Ends are judged by game time and clip length, not by the
 * backend.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"

#include <algorithm>

namespace platform::audio {

namespace {

// Game time is a float sum of frame times; this keeps a start or end that falls on a frame
// boundary from slipping to the next frame through rounding.
constexpr float kTimeSlack = 1e-4f;

} // namespace

AudioSystem::AudioSystem(Engine& engine) : EngineSystem(engine), m_backend(std::make_unique<RecordingBackend>()) {}

AudioSystem::~AudioSystem() {
    for (const Voice& v : m_voices)
        if (!v.waiting) m_backend->stop(v.id, engine().time());
}

// Voices are not carried over: started ones are stopped on the old backend, and delayed ones are
// dropped with them. The new backend is then given the sources' clips to prepare, as it missed
// their earlier prepare calls.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    const float now = engine().time();
    for (Voice& v : m_voices)
        if (!v.waiting) m_backend->stop(v.id, now);
    m_voices.clear();
    m_backend = std::move(backend);
    for (const AudioSource* s : engine().findObjectsOfType<AudioSource>())
        prepare(s->clip);
}

void AudioSystem::prepare(const Asset<AudioClip>& clip) {
    if (clip) m_backend->prepare(clip);
}

RecordingBackend* AudioSystem::recording() { return dynamic_cast<RecordingBackend*>(m_backend.get()); }

float AudioSystem::volumeOf(const Voice& v) const {
    const AudioSource* s = v.source.get();
    if (!s || s->mute) return 0;
    return std::clamp(s->volume, 0.0f, 1.0f) * std::clamp(v.volumeScale, 0.0f, 1.0f);
}

// Needs a live source, since its object's path is read. sentVolume records what the backend was
// told, so endFrame can send changes only.
void AudioSystem::begin(Voice& v) {
    v.waiting = false;
    v.sentVolume = volumeOf(v);
    VoiceStart start{v.id, v.clip, v.sentVolume, v.loop, v.oneShot, engine().time(), v.source->gameObject().path()};
    m_backend->start(start);
}

void AudioSystem::play(AudioSource& source, float delay) {
    if (!source.clip) return;
    const float now = engine().time();
    // Only the source's earlier Play voice goes, waiting or started; its one-shots stay.
    std::erase_if(m_voices, [&](const Voice& v) {
        if (v.source.get() != &source || v.oneShot) return false;
        if (!v.waiting) m_backend->stop(v.id, now);
        return true;
    });
    Voice v;
    v.id = m_nextId++;
    v.source = Ref<AudioSource>(source);
    v.clip = source.clip;
    // Clip and loop are fixed at the start, while volume and mute are read from the source again
    // in endFrame.
    v.loop = source.loop;
    v.start = now + std::max(delay, 0.0f);
    v.waiting = true;
    if (delay <= 0) {
        v.start = now;
        begin(v);
    }
    m_voices.push_back(std::move(v));
}

void AudioSystem::playOneShot(AudioSource& source, const Asset<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    Voice v;
    v.id = m_nextId++;
    v.source = Ref<AudioSource>(source);
    v.clip = clip;
    v.volumeScale = volumeScale;
    v.oneShot = true;
    v.start = engine().time();
    begin(v);
    m_voices.push_back(std::move(v));
}

void AudioSystem::stop(const AudioSource& source) {
    const float now = engine().time();
    std::erase_if(m_voices, [&](const Voice& v) {
        if (v.source.get() != &source) return false;
        if (!v.waiting) m_backend->stop(v.id, now);
        return true;
    });
}

// With the slack, a 0.5 second clip started at 2.0 counts as ended from 2.4999 on.
bool AudioSystem::ended(const Voice& v, float now) const {
    return !v.waiting && !v.loop && now + kTimeSlack >= v.start + v.clip->length();
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    const float now = engine().time();
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [&](const Voice& v) { return v.source.get() == &source && !ended(v, now); });
}

void AudioSystem::endFrame() {
    const float now = engine().time();
    std::erase_if(m_voices, [&](Voice& v) {
        // Checked first, because begin below dereferences the source.
        if (!v.source) {
            if (!v.waiting) m_backend->stop(v.id, now);
            return true;
        }
        if (v.waiting && now + kTimeSlack >= v.start) {
            // The length counts from the real start: a voice due at 3.00 but begun at 3.01 plays
            // its full time.
            v.start = now;
            begin(v);
        }
        if (ended(v, now)) {
            m_backend->release(v.id, now);
            return true;
        }
        if (const float vol = volumeOf(v); !v.waiting && vol != v.sentVolume) {
            v.sentVolume = vol;
            m_backend->setVolume(v.id, vol);
        }
        return false;
    });
}

} // namespace platform::audio
