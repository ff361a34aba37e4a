/*
 * Keeps a first-in, first-out queue of spawned effects: ShowParticle appends one and schedules a
 * DestroyParticle call, which takes the front entry.
 */
#include "gathering/particle_invoke.h"

#include "platform/core/engine.h"

namespace game {

void ParticleInvoke::describe(platform::Descriptor<ParticleInvoke>& d) {
    d.field("particleBox", &ParticleInvoke::particleBox)
        .method("ShowParticle", &ParticleInvoke::ShowParticle)
        .method("DestroyParticle", &ParticleInvoke::DestroyParticle);
}

void ParticleInvoke::awake() { Instance = this; }

void ParticleInvoke::onDestroy() {
    // The loop ends because DestroyParticle pops an entry even when its effect no longer exists.
    while (!shown.empty())
        DestroyParticle();
}

void ParticleInvoke::ShowParticle(platform::Vec3 pos) {
    if (!particleBox) return;
    // Pitching by -90 degrees about x turns the template's forward direction upwards.
    platform::GameObject* effect =
        engine().instantiate(*particleBox, pos, platform::quatFromEuler(platform::Vec3(-90, 0, 0)));
    if (!effect) return;
    shown.emplace_back(effect);
    invoke("DestroyParticle", kLifetime);
}

void ParticleInvoke::DestroyParticle() {
    if (shown.empty()) return;
    if (platform::GameObject* effect = shown.front().get()) engine().destroy(*effect);
    shown.pop_front();
}

} // namespace game
