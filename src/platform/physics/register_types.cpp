#include "platform/physics/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"

namespace platform::physics {

void registerTypes() {
    auto& r = TypeRegistry::global();
    r.add<Collider>("Collider");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<TerrainCollider>("TerrainCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
}

} // namespace platform::physics
