/*
 * Looks the player up afresh on each call and stores nothing, so the answer can change when the
 * backpack comes or goes.
 */
#include "world/player_object.h"

#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace game {

platform::GameObject* playerObject(platform::Engine& engine) {
    if (BackpackSystem* backpack = BackpackSystem::Instance.get()) return &backpack->gameObject();
    if (auto* camera = platform::render::Camera::main(engine)) return &camera->gameObject();
    return nullptr;
}

} // namespace game
