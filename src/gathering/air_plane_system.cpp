/*
 * Counts a timer down by the frame time and, once it is used up, restarts it and copies the
 * template; without a template only the countdown runs.
 */
#include "gathering/air_plane_system.h"

#include "platform/core/engine.h"

namespace game {

void AirPlaneSystem::describe(platform::Descriptor<AirPlaneSystem>& d) {
    d.field("boxPrefab", &AirPlaneSystem::boxPrefab);
}

void AirPlaneSystem::update() {
    if (timer <= 0) {
        timer = kInterval;
        if (boxPrefab) engine().instantiate(*boxPrefab, transform().position(), transform().rotation());
    } else {
        timer -= engine().deltaTime();
    }
}

} // namespace game
