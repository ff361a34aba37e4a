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
/// an object's collision flags must not change while it is in the world. A kinematic body's velocities
/// are read through settleVelocities() (see saveKinematicState).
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
    /// Bullet works out each kinematic body's velocities from its move over every step, with a matrix
    /// inverse and an arc cosine for a turning one, though only the solver and game code read them. Here
    /// a step notes the move and leaves the velocities to be made from it, to Bullet's bits, when read.
    void saveKinematicState(btScalar timeStep) override;
    /// Makes the velocities still owed for `body`'s last step, if any. Whatever reads a kinematic body's
    /// velocities outside the step (Rigidbody, tests) asks for them first.
    void settleVelocities(const btRigidBody& body);
    /// With no body the simulation moves (none in the world, and no pair or constraint holding one), the
    /// islands and the sequential impulse solve have nothing to do: what they would write into the other
    /// objects is written directly, and both are left out.
    void calculateSimulationIslands() override;
    /// The solver reads the velocities of kinematic bodies in contact with moving ones: they are made first.
    void solveConstraints(btContactSolverInfo& solverInfo) override;

private:
    class IslandManager;

    /// A kinematic body's move over a step whose velocities are not made yet.
    struct Owed {
        btRigidBody* body;
        btTransform from, to;
        btScalar step;
    };

    /// The objects the step walks (bodies and kinematic objects), in the world's array order.
    const std::vector<btCollisionObject*>& movingObjects();
    /// Gives the body of `owed` the velocities of that move, as Bullet's step would have.
    static void settle(const Owed& owed);
    void settleObject(const btCollisionObject* object);

    void track(btCollisionObject* object);
    void forget(btCollisionObject* object);

    std::unique_ptr<IslandManager> m_islands;
    std::vector<btCollisionObject*> m_moving;
    std::vector<Owed> m_owed;      ///< of the last step, in no order
    bool m_movingInOrder = true;   ///< false after a removal, which moves the array's last object
    bool m_nothingToSolve = false; ///< this step's islands were left out, and so is its solve
};

} // namespace platform::physics
