/*
 * Releases a crate whenever its countdown runs out, then draws a new random delay. The heading
 * swings after the release, about 0.63 s a cycle, so a crate leaves with the previous frame's
 * heading.
 */
#include "gathering/box_system.h"

#include "platform/core/engine.h"

#include <cmath>

namespace game {

void BoxSystem::describe(platform::Descriptor<BoxSystem>& d) { d.field("boxPrefab", &BoxSystem::boxPrefab); }

void BoxSystem::update() {
    platform::Engine& e = engine();
    if (timer <= 0) {
        timer = e.random().range(kMinInterval, kMaxInterval);
        if (boxPrefab) e.instantiate(*boxPrefab, transform().position(), transform().rotation());
    } else {
        timer -= e.deltaTime();
    }
    transform().setLocalEulerAngles(platform::Vec3(0, std::sin(e.time() * 10) * kSwing, 0));
}

} // namespace game
