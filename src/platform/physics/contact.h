#pragma once
// Records handed to components by the physics: ray-cast hits, collisions and controller hits.

#include "platform/core/math.h"

namespace platform {
class GameObject;
}

namespace platform::physics {

class Collider;
class Rigidbody;
class CharacterController;

/// The closest hit of a ray cast or sphere cast. Pointers are valid until objects are destroyed.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0}; ///< unit surface normal at the hit
    float distance = 0;   ///< [Units: world units] along the query's direction
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

/// A ray: origin and unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

/// A collision begin, as seen by one of the two objects; `collider` is the other one.
struct Collision {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the other one's rigid body, if any
    Vec3 point{0};                  ///< deepest contact point
    Vec3 normal{0, 1, 0};           ///< points from the other collider towards the receiving object
    Vec3 relativeVelocity{0};       ///< receiving body's velocity minus the other's
};

/// A collider touched by CharacterController::Move, delivered to the controller's object.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr; ///< the touched collider's rigid body, if any
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    Vec3 moveDirection{0};
    float moveLength = 0;
};

} // namespace platform::physics
