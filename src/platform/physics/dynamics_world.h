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
    void saveKinematicState(btScalar timeStep) override;

private:
    class IslandManager;

    /// The objects the step walks (bodies and kinematic objects), in the world's array order.
    const std::vector<btCollisionObject*>& movingObjects();

    void track(btCollisionObject* object);
    void forget(btCollisionObject* object);

    std::unique_ptr<IslandManager> m_islands;
    std::vector<btCollisionObject*> m_moving;
    bool m_movingInOrder = true; ///< false after a removal, which moves the array's last object
};

} // namespace platform::physics
