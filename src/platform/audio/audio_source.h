#pragma once
// AudioSource: plays clips from a scene object.

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/asset.h"
#include "platform/core/system_member.h"

namespace platform::audio {

class AudioSource final : public SystemMember<AudioSystem> {
public:
    static void describe(Descriptor<AudioSource>& d);

    Asset<AudioClip> clip;
    float volume = 1; ///< [Limit: 0..1] values outside are clamped when played
    bool mute = false;
    bool loop = false;
    /// Plays `clip` each time the source starts running.
    bool playOnAwake = true;

    /// Plays `clip` from its start, replacing what Play started before; one-shots go on.
    void Play();
    /// Cuts off everything the source plays, one-shots and a waiting delayed play included.
    void Stop();
    /// Plays `clip` after `delay` seconds of game time; isPlaying is true while it waits.
    void PlayDelayed(float delay);
    /// Plays `shot` once over whatever the source plays, at `volume` times volumeScale.
    void PlayOneShot(const Asset<AudioClip>& shot, float volumeScale);
    void PlayOneShot(const Asset<AudioClip>& shot) { PlayOneShot(shot, 1.0f); }
    /// True while a clip of this source plays (or waits to start), by game time.
    bool isPlaying() const;
    /// Play() for true, Stop() for false (the scripted runner writes it).
    void setPlaying(bool playing);

private:
    void joinSystem(AudioSystem& system) override;
    void leaveSystem(AudioSystem& system) override;
    bool canPlay(const char* operation) const;
};

} // namespace platform::audio
