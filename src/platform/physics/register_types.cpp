/*
 * Adds the physics components and the scene physics settings to the type registry in one callback
 * given to registerOnce, with Collider ahead of the types that describe it as their base, such as
 * BoxCollider.
 */
#include "platform/physics/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"

namespace platform::physics {

void registerTypes() {
    registerOnce([](TypeRegistry& r) {
        r.add<Collider>();
        r.add<BoxCollider>();
        r.add<SphereCollider>();
        r.add<CapsuleCollider>();
        r.add<MeshCollider>();
        r.add<TerrainCollider>();
        r.add<Rigidbody>();
        r.add<CharacterController>();
        r.add<ScenePhysicsSettings>();
    });
}

} // namespace platform::physics
