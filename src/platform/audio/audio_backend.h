#pragma once
// AudioBackend: where the sounds the AudioSystem starts end up (a device, or a record of them).

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"

#include <cstdint>
#include <string>

namespace platform::audio {

/// Names one playing sound; given by the AudioSystem, never reused.
using VoiceId = uint64_t;

/// A sound that starts now.
struct VoiceStart {
    VoiceId id = 0;
    Asset<AudioClip> clip;
    float volume = 1; ///< [Limit: 0..1] 0 when muted
    bool loop = false;
    bool oneShot = false;
    float time = 0;     ///< game time of the start [Units: s]
    std::string source; ///< path of the source's object
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Readies `clip` ahead of its first start, so that start costs no more than any other (a device
    /// converts it to its own format here); a backend that needs nothing does nothing.
    virtual void prepare(const Asset<AudioClip>& /*clip*/) {}
    virtual void start(const VoiceStart& voice) = 0;
    /// The source's volume or mute changed while the voice plays. [Limit: 0..1]
    virtual void setVolume(VoiceId id, float volume) = 0;
    /// Cuts the voice off now (stop, its source disabled or destroyed).
    virtual void stop(VoiceId id, float time) = 0;
    /// The voice has run its length of game time; a device may let the last samples play out.
    virtual void release(VoiceId id, float time) = 0;
};

} // namespace platform::audio
