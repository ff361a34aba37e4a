#include "platform/physics/dynamics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstring>

namespace platform::physics {

namespace {

// A plain collision object that is not kinematic stays out of every island.
bool resting(const btCollisionObject& object) { return !btRigidBody::upcast(&object) && !object.isKinematicObject(); }

// Bit for bit, as Bullet's velocities follow from the bits; the rows' unused fourth values are compared
// too, which only makes bases that hold the same rotation count as different now and then.
bool sameBasis(const btMatrix3x3& a, const btMatrix3x3& b) { return std::memcmp(&a, &b, sizeof(btMatrix3x3)) == 0; }

} // namespace

/// Bullet's island bookkeeping over the world's moving objects only: what it would write into the
/// others each step, they were given when added.
class DynamicsWorld::IslandManager final : public btSimulationIslandManager {
public:
    explicit IslandManager(DynamicsWorld& world) : m_world(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (const Moving& moving : m_world.movingObjects()) {
            btCollisionObject* object = moving.object;
            if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
            object->setCompanionId(-1);
            object->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (const Moving& moving : m_world.movingObjects()) {
            btCollisionObject* object = moving.object;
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
    for (const Moving& moving : movingObjects())
        if (!moving.object->isStaticOrKinematicObject() && moving.object->isActive()) updateSingleAabb(moving.object);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Kinematic bodies carry the static flag too (they have no mass), so only the bodies are walked.
    for (Moving& moving : movingObjects()) {
        btRigidBody* body = btRigidBody::upcast(moving.object);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            saveKinematicBody(*body, moving, timeStep);
    }
}

void DynamicsWorld::saveKinematicBody(btRigidBody& body, Moving& moving, btScalar timeStep) {
    const btTransform& from = body.getInterpolationWorldTransform();
    const btTransform& to = body.getWorldTransform();
    // Bullet's angular velocity takes a matrix inverse and an arc cosine, and it is not zero for an
    // unturned basis (the basis times its inverse is the identity only to rounding).
    if (timeStep == 0 || body.getMotionState() || !sameBasis(from.getBasis(), to.getBasis())) {
        body.saveKinematicState(timeStep);
        return;
    }
    if (moving.stillStep != timeStep || !sameBasis(moving.stillBasis, to.getBasis())) {
        body.saveKinematicState(timeStep);
        moving.stillBasis = to.getBasis();
        moving.stillStep = timeStep;
        moving.stillSpin = body.getAngularVelocity();
        return;
    }
    // The linear velocity as Bullet works it out.
    const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
    body.setLinearVelocity(linear);
    body.setAngularVelocity(moving.stillSpin);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(moving.stillSpin);
    body.setInterpolationWorldTransform(to);
}

std::vector<DynamicsWorld::Moving>& DynamicsWorld::movingObjects() {
    if (!m_movingInOrder) {
        std::sort(m_moving.begin(), m_moving.end(), [](const Moving& a, const Moving& b) {
            return a.object->getWorldArrayIndex() < b.object->getWorldArrayIndex();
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
    if (std::none_of(m_moving.begin(), m_moving.end(), [&](const Moving& m) { return m.object == object; }))
        m_moving.emplace_back(object);
}

void DynamicsWorld::forget(btCollisionObject* object) {
    // Bullet fills the gap of a removed object with its last one, whatever the removed object was.
    if (object->getWorldArrayIndex() < 0) return;
    std::erase_if(m_moving, [&](const Moving& m) { return m.object == object; });
    m_movingInOrder = false;
}

} // namespace platform::physics
