/*
 * Passes velocities, forces and wake requests from the component to its Bullet body. Joining and
 * leaving are handed to the physics world; until a body exists, velocity reads return zero and
 * writes are dropped. Calls that change the motion also activate the body, since a sleeping one
 * would not be simulated.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace platform::physics {

// Defined here because the header only forward-declares the Bullet types held by unique_ptr.
Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Members are destroyed after this call, so the world lets go while the Bullet body still
    // exists.
    if (m_world) m_world->disableBody(*this);
}

void Rigidbody::describe(Descriptor<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
        .method("AddForce", static_cast<void (Rigidbody::*)(Vec3, ForceMode)>(&Rigidbody::AddForce))
        .method("AddForceAtPosition", &Rigidbody::AddForceAtPosition)
        .method("WakeUp", &Rigidbody::WakeUp);
}

// The world sets m_world while the body is in it, and leaving a world the body is not in does nothing.
void Rigidbody::joinSystem(PhysicsWorld& world) { world.enableBody(*this); }
void Rigidbody::leaveSystem(PhysicsWorld& world) { world.disableBody(*this); }

Vec3 Rigidbody::velocity() const {
    if (!m_body) return Vec3(0);
    if (m_world) m_world->settleVelocities(*this);
    return fromBt(m_body->getLinearVelocity());
}

void Rigidbody::setVelocity(Vec3 v) {
    // The value is not stored for later, so a velocity set before the body exists is lost.
    if (!m_body || isKinematic) return;
    m_body->setLinearVelocity(toBt(v));
    m_body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (!m_body) return Vec3(0);
    if (m_world) m_world->settleVelocities(*this);
    return fromBt(m_body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!m_body || isKinematic) return;
    m_body->setAngularVelocity(toBt(w));
    m_body->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // The public flag may change between steps and the applied one is what Bullet last received,
    // so either being kinematic blocks the force.
    if (!m_body || !m_inWorld || isKinematic || m_appliedKinematic) return;
    const btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Force:
        m_body->applyCentralForce(f);
        break;
    case ForceMode::Acceleration:
        // Multiplying by the mass cancels Bullet's division: acceleration 3 on mass 2 becomes
        // force 6. The mass comes from the body rather than the field, and zero inverse mass
        // yields no force instead of a division by zero.
        m_body->applyCentralForce(f * (m_body->getInvMass() > 0 ? 1 / m_body->getInvMass() : 0));
        break;
    case ForceMode::Impulse:
        m_body->applyCentralImpulse(f);
        break;
    case ForceMode::VelocityChange:
        m_body->setLinearVelocity(m_body->getLinearVelocity() + f);
        break;
    }
    m_body->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (!m_body || !m_inWorld || isKinematic || m_appliedKinematic) return;
    // Bullet expects the lever arm from the centre of mass, not the world position.
    const btVector3 rel = toBt(position) - m_body->getCenterOfMassPosition();
    const btScalar m = m_body->getInvMass() > 0 ? 1 / m_body->getInvMass() : 0;
    btVector3 f = toBt(force);
    switch (mode) {
    case ForceMode::Acceleration:
        f *= m;
        [[fallthrough]];
    case ForceMode::Force:
        m_body->applyForce(f, rel);
        break;
    case ForceMode::VelocityChange:
        // A velocity change times the mass is an impulse, so it continues into that case; unlike
        // in AddForce, it can also add spin.
        f *= m;
        [[fallthrough]];
    case ForceMode::Impulse:
        m_body->applyImpulse(f, rel);
        break;
    }
    m_body->activate(true);
}

// A body outside the world counts as awake, not asleep.
bool Rigidbody::isSleeping() const { return m_body && m_inWorld && !m_body->isActive(); }

void Rigidbody::WakeUp() {
    if (m_body) m_body->activate(true);
}

} // namespace platform::physics
