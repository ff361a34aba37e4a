#pragma once
// AudioSystem: the voices of every AudioSource and the backend they play on, reached as
// engine.system<audio::AudioSystem>().
//
// Voices follow game time: a non-looping voice plays for its clip's length of game time, a
// delayed one starts in the first frame whose game time reaches its start. The backend is a
// RecordingBackend unless the window sets a device backend.

#include "platform/audio/audio_backend.h"
#include "platform/core/engine_system.h"
#include "platform/core/ref.h"

#include <memory>
#include <vector>

namespace platform::audio {

class AudioSource;
class RecordingBackend;

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    AudioBackend& backend() { return *m_backend; }
    /// Replaces the backend; voices playing on the old one are cut off, and the clips of the sources
    /// running now are readied on the new one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// Readies `clip` on the backend before it is first played (nothing when there is no clip).
    void prepare(const Asset<AudioClip>& clip);
    /// The backend when it is a recording one, else nullptr.
    RecordingBackend* recording();

    /// Starts the source's own clip after `delay` seconds, replacing its previous main voice (no clip: nothing).
    void play(AudioSource& source, float delay);
    /// Starts `clip` on the source beside whatever it plays, at the source volume times `volumeScale`.
    void playOneShot(AudioSource& source, const Asset<AudioClip>& clip, float volumeScale);
    /// Cuts off every voice of the source, waiting ones included.
    void stop(const AudioSource& source);
    /// True while a voice of the source plays or waits to start.
    bool isPlaying(const AudioSource& source) const;
    /// Voices playing or waiting, over every source.
    size_t voiceCount() const { return m_voices.size(); }

    /// Starts waiting voices that are due, ends finished ones, passes volume changes on.
    void endFrame() override;

private:
    struct Voice {
        VoiceId id = 0;
        Ref<AudioSource> source;
        Asset<AudioClip> clip;
        float start = 0; ///< game time it starts (or started) [Units: s]
        float volumeScale = 1;
        float sentVolume = -1;
        bool loop = false;
        bool oneShot = false;
        bool waiting = false;
    };
    void begin(Voice& v);
    float volumeOf(const Voice& v) const;
    bool ended(const Voice& v, float now) const;

    std::unique_ptr<AudioBackend> m_backend;
    std::vector<Voice> m_voices;
    VoiceId m_nextId = 1;
};

} // namespace platform::audio
