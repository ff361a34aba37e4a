#pragma once
// RecordingBackend: plays nothing and keeps a record of every sound; headless runs and tests use it.

#include "platform/audio/audio_backend.h"

#include <string_view>
#include <vector>

namespace platform::audio {

class RecordingBackend final : public AudioBackend {
public:
    /// One sound as it played.
    struct Play {
        VoiceId voice = 0;
        float time = 0;       ///< game time it started [Units: s]
        std::string source;   ///< path of the source's object
        std::string clip;     ///< the clip's asset name
        float volume = 0;     ///< at the start, 0 when muted
        float lastVolume = 0; ///< after the latest change
        bool oneShot = false;
        bool loop = false;
        float end = -1;   ///< game time it ended or was cut; -1 while it plays
        bool cut = false; ///< stopped before its end
    };

    const char* name() const override { return "recording"; }
    void start(const VoiceStart& voice) override;
    void setVolume(VoiceId id, float volume) override;
    void stop(VoiceId id, float time) override;
    void release(VoiceId id, float time) override;

    const std::vector<Play>& plays() const { return m_plays; }
    /// The plays of the source whose object has this path.
    std::vector<Play> playsOf(std::string_view source) const;
    void clear() { m_plays.clear(); }

private:
    Play* find(VoiceId id);
    std::vector<Play> m_plays;
};

} // namespace platform::audio
