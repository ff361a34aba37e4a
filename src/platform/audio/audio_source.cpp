#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

#include <cmath>

namespace platform::audio {

void AudioSource::describe(Descriptor<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .property("isPlaying", &AudioSource::isPlaying, &AudioSource::setPlaying)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("PlayDelayed", &AudioSource::PlayDelayed)
        .method("PlayOneShot", static_cast<void (AudioSource::*)(const Asset<AudioClip>&)>(&AudioSource::PlayOneShot))
        .method("PlayOneShot",
                static_cast<void (AudioSource::*)(const Asset<AudioClip>&, float)>(&AudioSource::PlayOneShot));
}

bool AudioSource::canPlay(const char* operation) const {
    // The source may be asked before its own enable hook has run (by a neighbour's start), so the
    // flags are read, not whether the hooks have run.
    if (enabled() && gameObject().activeInHierarchy()) return true;
    log::debug(std::string(operation) + " on the disabled audio source of '" + gameObject().path() + "' is ignored.");
    return false;
}

void AudioSource::Play() {
    if (!clip || !canPlay("Play")) return;
    engine().system<AudioSystem>().play(*this, 0);
}

void AudioSource::PlayDelayed(float delay) {
    if (!clip || !canPlay("PlayDelayed")) return;
    engine().system<AudioSystem>().play(*this, std::isfinite(delay) ? delay : 0.0f);
}

void AudioSource::PlayOneShot(const Asset<AudioClip>& shot, float volumeScale) {
    if (!shot) {
        log::warning("PlayOneShot on '" + gameObject().path() + "' was given no clip.");
        return;
    }
    if (!canPlay("PlayOneShot")) return;
    engine().system<AudioSystem>().playOneShot(*this, shot, std::isfinite(volumeScale) ? volumeScale : 0.0f);
}

void AudioSource::Stop() {
    // findSystem: stopping never creates the system (it may run while the engine shuts down).
    if (auto* s = engine().findSystem<AudioSystem>()) s->stop(*this);
}

bool AudioSource::isPlaying() const {
    const auto* s = engine().findSystem<AudioSystem>();
    return s && s->isPlaying(*this);
}

void AudioSource::setPlaying(bool playing) {
    if (playing)
        Play();
    else
        Stop();
}

void AudioSource::joinSystem(AudioSystem& system) {
    // Readied as the source starts running (a scene loading), not on its first play mid-game.
    system.prepare(clip);
    if (playOnAwake && clip) Play();
}

void AudioSource::leaveSystem(AudioSystem& system) { system.stop(*this); }

} // namespace platform::audio
