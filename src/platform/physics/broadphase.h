#pragma once
// Broadphase: Bullet's tree broadphase with the common move of a moving object done without its full
// update (private to the physics folder).

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace platform::physics {

/// Keeps exactly the state btDbvtBroadphase keeps. A moving object's leaf is kept larger than its
/// bounds, so most moves of a crate or a creature end inside it: Bullet then changes no tree and looks
/// for no pairs, and only notes the new bounds and that the object still moves. That is done here
/// without the rest of Bullet's update; every other move goes to Bullet's.
class Broadphase final : public btDbvtBroadphase {
public:
    using btDbvtBroadphase::btDbvtBroadphase;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
};

} // namespace platform::physics
