/*
 * Clears the PhysicsWorld collision bits of the layers a scene lists, and reports a listed number
 * outside the layer range as a load error.
 */
#include "platform/physics/physics_settings.h"

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace platform::physics {

void ScenePhysicsSettings::describe(Descriptor<ScenePhysicsSettings>& d) {
    d.field("queryOnlyLayers", &ScenePhysicsSettings::queryOnlyLayers);
}

std::string ScenePhysicsSettings::loadError() {
    // Stops at the first bad entry: {3, 32, -1} reports only 32.
    for (const int layer : queryOnlyLayers)
        if (layer < 0 || layer >= kLayerCount)
            return "queryOnlyLayers holds " + std::to_string(layer) + ": layers are 0 to 31";
    return {};
}

void ScenePhysicsSettings::awake() {
    PhysicsWorld& world = engine().system<PhysicsWorld>();
    // Each call clears the pair both ways, and other also reaches layer itself, so two colliders
    // on it ignore each other too.
    for (const int layer : queryOnlyLayers)
        for (int other = 0; other < kLayerCount; ++other)
            world.ignoreLayerCollision(layer, other);
}

} // namespace platform::physics
