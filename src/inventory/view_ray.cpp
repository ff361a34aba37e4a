/*
 * Casts one physics ray from the main camera through the middle of the screen and returns the
 * object it meets, or nullptr without a camera or a hit.
 */
#include "inventory/view_ray.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace game {

platform::GameObject* objectAtViewCentre(platform::Engine& engine, float maxDistance, int layerMask,
                                         platform::physics::QueryTriggers triggers) {
    const platform::render::Camera* camera = platform::render::Camera::main(engine);
    if (!camera) return nullptr;
    // The division is done in integers: a width of 1081 gives 540, not 540.5.
    const platform::Vec2 centre{static_cast<float>(engine.screenWidth() / 2),
                                static_cast<float>(engine.screenHeight() / 2)};
    const platform::render::Ray ray = camera->screenPointToRay(centre);
    const auto hit = platform::physics::raycast(engine, ray.origin, ray.direction, maxDistance, layerMask, triggers);
    return hit ? hit->gameObject : nullptr;
}

} // namespace game
