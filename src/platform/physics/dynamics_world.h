#pragma once
// DynamicsWorld: Bullet's dynamics world with its per-step walks over every collision object limited to
// the objects that can move (private to the physics folder). A built village is thousands of resting
// colliders; Bullet would visit each of them several times a step although they never join an island.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <memory>
#include <vector>

namespace platform::physics {

/// Steps exactly as btDiscreteDynamicsWorld does. Plain collision objects that are neither kinematic
/// nor bodies (colliders moved by their transforms) are set up once as Bullet's step would set them, and
/// the step's bookkeeping walks only the other objects, in the order of the world's object array. Such
/// an object's collision flags must not change while it is in the world.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);
    ~DynamicsWorld() override;

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;

    /// Bullet refreshes the bounds of every awake object each step, kinematic ones included, which never
    /// sleep. Here only the bodies the simulation moves are refreshed: whatever game code moves gets new
    /// bounds when PhysicsWorld syncs it.
    void updateAabbs() override;
    /// Bullet's velocities of each kinematic body from its move over the step. A body that moved without
    /// turning is given the angular velocity Bullet worked out the last time it stood at that rotation
    /// with that step length, without working it out again: Bullet's depends on nothing else.
    void saveKinematicState(btScalar timeStep) override;

private:
    class IslandManager;

    /// An object the step walks, with the angular velocity Bullet gave it when its basis last stood
    /// still over a step (for a kinematic body).
    struct Moving {
        explicit Moving(btCollisionObject* o) : object(o) {}
        btCollisionObject* object;
        btMatrix3x3 stillBasis = btMatrix3x3::getIdentity();
        btScalar stillStep = 0; ///< the step length of that velocity; 0 while none is known
        btVector3 stillSpin{0, 0, 0};
    };

    /// The objects the step walks (bodies and kinematic objects), in the world's array order.
    std::vector<Moving>& movingObjects();
    static void saveKinematicBody(btRigidBody& body, Moving& moving, btScalar timeStep);

    void track(btCollisionObject* object);
    void forget(btCollisionObject* object);

    std::unique_ptr<IslandManager> m_islands;
    std::vector<Moving> m_moving;
    bool m_movingInOrder = true; ///< false after a removal, which moves the array's last object
};

} // namespace platform::physics
