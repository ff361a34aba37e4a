#pragma once
// Registers the physics components with the type registry so scene files can name them.

namespace platform::physics {

/// Registers the colliders, the rigid body and the character controller. Safe to call more than once.
void registerTypes();

} // namespace platform::physics
