#pragma once
// Registers the physics components with the type registry so scene files can name them.

namespace platform::physics {

/// Registers Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider,
/// Rigidbody and CharacterController. Safe to call more than once.
void registerTypes();

} // namespace platform::physics
