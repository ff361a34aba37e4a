/*
 * Fires a flare by copying its template at the barrel, pushing it forward once and adding a
 * short-lived muzzle effect. awake() publishes the component through Instance and onDestroy()
 * withdraws it, while start() finds the audio source that Shoot() uses; without one the gun fires
 * silently.
 */
#include "combat/flaregun.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

#include <algorithm>

namespace game {

void flaregun::describe(platform::Descriptor<flaregun>& d) {
    d.field("flareBullet", &flaregun::flareBullet)
        .field("barrelEnd", &flaregun::barrelEnd)
        .field("muzzleParticles", &flaregun::muzzleParticles)
        .field("flareShotSound", &flaregun::flareShotSound)
        .field("bulletSpeed", &flaregun::bulletSpeed)
        .method("Shoot", &flaregun::Shoot);
}

void flaregun::awake() { Instance = this; }

void flaregun::start() {
    source = platform::Ref<platform::audio::AudioSource>(gameObject().getComponent<platform::audio::AudioSource>());
}

void flaregun::onDestroy() {
    // Cleared only while it still points here, so a newer gun that took over Instance in awake()
    // keeps it.
    if (Instance.get() == this) Instance.reset();
}

void flaregun::Shoot() {
    // Checked before the sound, so a gun that cannot fire stays silent. Sound and muzzle effect
    // are optional.
    if (!barrelEnd || !flareBullet) {
        platform::log::warning(gameObject().path() + ": flaregun needs barrelEnd and flareBullet to fire");
        return;
    }
    if (source) source->PlayOneShot(flareShotSound);
    platform::Engine& e = engine();
    const platform::Transform& barrel = *barrelEnd;
    if (platform::GameObject* flare = e.instantiate(flareBullet->gameObject(), barrel.position(), barrel.rotation()))
        if (auto* body = flare->getComponent<platform::physics::Rigidbody>())
            body->AddForce(barrel.forward() * static_cast<float>(bulletSpeed));
    muzzleEffect(barrel);
}

void flaregun::muzzleEffect(const platform::Transform& at) {
    if (!muzzleParticles) return;
    platform::Engine& e = engine();
    platform::GameObject* effect = e.instantiate(*muzzleParticles, at.position(), at.rotation());
    if (!effect) return;
    // Each shot leaves a copy: it goes once its particles have had their time, so copies never pile up.
    float seconds = kMuzzleSecondsWithoutSystem;
    // A particle born at the end of the emission still needs its lifetime: duration 0.5 plus
    // lifetime 2 keeps the copy 2.5 s. The longest system decides, with 1 s as the minimum.
    for (const auto* particles : effect->getComponentsInChildren<platform::render::ParticleSystem>())
        seconds = std::max(seconds, particles->duration + particles->startLifetime);
    e.destroy(*effect, seconds);
}

} // namespace game
