#include "platform/physics/dynamics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>

namespace platform::physics {

namespace {

// A plain collision object that is not kinematic stays out of every island.
bool resting(const btCollisionObject& object) { return !btRigidBody::upcast(&object) && !object.isKinematicObject(); }

} // namespace

/// Bullet's island bookkeeping over the world's moving objects only: what it would write into the
/// others each step, they were given when added.
class DynamicsWorld::IslandManager final : public btSimulationIslandManager {
public:
    explicit IslandManager(DynamicsWorld& world) : m_world(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* object : m_world.movingObjects()) {
            if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* object : m_world.movingObjects()) {
            if (object->isStaticOrKinematicObject()) {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
                continue;
            }
            // The island's bodies are looked up by their index in the world's array.
            getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
            object->setIslandTag(getUnionFind().find(index));
            object->setCompanionId(-1);
            ++index;
        }
    }

private:
    DynamicsWorld& m_world;
};

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
      m_islands(std::make_unique<IslandManager>(*this)) {
    // The base made an island manager of its own, allocated and destroyed the way it does it here.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = m_islands.get();
    m_ownsIslandManager = false;
}

DynamicsWorld::~DynamicsWorld() = default;

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    track(object);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    track(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    track(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object) {
    forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::updateAabbs() {
    for (btCollisionObject* object : movingObjects())
        if (!object->isStaticOrKinematicObject() && object->isActive()) updateSingleAabb(object);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // This step makes the last step's velocities anew, except for a body it leaves alone or that may fall
    // asleep by its velocities (no longer kinematic, asleep, or allowed to sleep): it keeps them, made now.
    for (const Owed& owed : m_owed)
        if (!owed.body->isKinematicObject() || owed.body->getActivationState() != DISABLE_DEACTIVATION) settle(owed);
    m_owed.clear();
    // Kinematic bodies carry the static flag too (they have no mass), so only the bodies are walked.
    for (btCollisionObject* object : movingObjects()) {
        btRigidBody* body = btRigidBody::upcast(object);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        if (timeStep == 0 || body->getMotionState() || body->getActivationState() != DISABLE_DEACTIVATION) {
            body->saveKinematicState(timeStep);
            continue;
        }
        m_owed.emplace_back(body, body->getInterpolationWorldTransform(), body->getWorldTransform(), timeStep);
        body->setInterpolationWorldTransform(body->getWorldTransform());
    }
}

void DynamicsWorld::settle(const Owed& owed) {
    // Bullet's own computation, on the poses the step saw: the body may have moved since.
    btRigidBody& body = *owed.body;
    const btTransform now = body.getWorldTransform();
    body.setInterpolationWorldTransform(owed.from);
    body.setWorldTransform(owed.to);
    body.saveKinematicState(owed.step);
    body.setWorldTransform(now);
}

void DynamicsWorld::settleObject(const btCollisionObject* object) {
    for (size_t i = 0; i < m_owed.size(); ++i)
        if (m_owed[i].body == object) {
            settle(m_owed[i]);
            m_owed[i] = m_owed.back();
            m_owed.pop_back();
            return;
        }
}

void DynamicsWorld::settleVelocities(const btRigidBody& body) {
    if (!m_owed.empty()) settleObject(&body);
}

void DynamicsWorld::calculateSimulationIslands() {
    m_nothingToSolve = getNumConstraints() == 0 &&
                       std::all_of(m_moving.begin(), m_moving.end(),
                                   [](const btCollisionObject* o) { return o->isStaticOrKinematicObject(); });
    btPersistentManifold* const* manifolds = m_dispatcher1->getInternalManifoldPointer();
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; m_nothingToSolve && i < count; ++i)
        if (!manifolds[i]->getBody0()->isStaticOrKinematicObject() ||
            !manifolds[i]->getBody1()->isStaticOrKinematicObject())
            m_nothingToSolve = false;
    if (!m_nothingToSolve) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    // What the island bookkeeping leaves in objects that never join an island.
    for (btCollisionObject* object : movingObjects()) {
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(1);
    }
}

void DynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
    if (m_nothingToSolve) return;
    // Only a pair with a body the simulation moves is solved (Bullet's needsResponse).
    btPersistentManifold* const* manifolds = m_dispatcher1->getInternalManifoldPointer();
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; !m_owed.empty() && i < count; ++i) {
        const btPersistentManifold* m = manifolds[i];
        if (m->getBody0()->isStaticOrKinematicObject() && m->getBody1()->isStaticOrKinematicObject()) continue;
        settleObject(m->getBody0());
        settleObject(m->getBody1());
    }
    for (int i = 0; !m_owed.empty() && i < getNumConstraints(); ++i) {
        settleObject(&getConstraint(i)->getRigidBodyA());
        settleObject(&getConstraint(i)->getRigidBodyB());
    }
    btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

const std::vector<btCollisionObject*>& DynamicsWorld::movingObjects() {
    if (!m_movingInOrder) {
        std::sort(m_moving.begin(), m_moving.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        m_movingInOrder = true;
    }
    return m_moving;
}

void DynamicsWorld::track(btCollisionObject* object) {
    if (resting(*object)) {
        // What Bullet's island bookkeeping writes into a static object at every step.
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(1);
        return;
    }
    // Added last to the world's array, so the order stands; a second add of the same object is ignored.
    if (std::find(m_moving.begin(), m_moving.end(), object) == m_moving.end()) m_moving.push_back(object);
}

void DynamicsWorld::forget(btCollisionObject* object) {
    // Bullet fills the gap of a removed object with its last one, whatever the removed object was.
    if (object->getWorldArrayIndex() < 0) return;
    // A body keeps the velocities of its last step out of the world: they are made before it leaves.
    settleObject(object);
    std::erase(m_moving, object);
    m_movingInOrder = false;
}

} // namespace platform::physics
