#pragma once
// Rigidbody: moves its object under forces and gravity (dynamic) or follows its transform (kinematic).

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/system_member.h"
#include "platform/physics/physics_world.h"

#include <memory>

class btRigidBody;
class btCollisionShape;

namespace platform::physics {

class Collider;

/// How AddForce applies its vector: Force and Acceleration act over the next fixed step,
/// Impulse and VelocityChange act at once. Acceleration and VelocityChange ignore the mass.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// A body carrying the first enabled collider on the same object. Scene fields may be written at
/// any time; they are applied before the next physics step. A dynamic body writes its pose back to
/// its object after each step; a kinematic one is moved by its transform.
class Rigidbody final : public SystemMember<PhysicsWorld> {
public:
    Rigidbody();
    ~Rigidbody() override;
    static void describe(Descriptor<Rigidbody>& d);

    float mass = 1;            ///< [Units: kg] [Limit: > 0]
    float drag = 0;            ///< linear damping per second
    float angularDrag = 0.05f; ///< angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;

    /// [Units: world units / s]
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// [Units: rad / s]
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    /// False while the body rests and is left out of the simulation.
    bool isSleeping() const;
    void WakeUp();
    /// The collider whose shape the body carries, if any.
    Collider* attachedCollider() const { return m_collider; }

private:
    friend class PhysicsWorld;
    friend class Collider;

    void joinSystem(PhysicsWorld& world) override;
    void leaveSystem(PhysicsWorld& world) override;

    PhysicsWorld* m_world = nullptr;
    std::unique_ptr<btRigidBody> m_body;
    std::unique_ptr<btCollisionShape> m_emptyShape; ///< when no collider is attached
    Collider* m_collider = nullptr;
    // Values last handed to Bullet, compared before each step.
    float m_appliedMass = -1, m_appliedDrag = -1, m_appliedAngularDrag = -1;
    bool m_appliedGravity = true, m_appliedKinematic = false, m_appliedFreeze = false, m_appliedTrigger = false;
    bool m_inWorld = false;
    int m_slot = -1;
};

} // namespace platform::physics

template <> struct platform::EnumTraits<platform::physics::ForceMode> {
    static constexpr std::array<std::pair<platform::physics::ForceMode, const char*>, 4> entries{{
        {platform::physics::ForceMode::Force, "Force"},
        {platform::physics::ForceMode::Acceleration, "Acceleration"},
        {platform::physics::ForceMode::Impulse, "Impulse"},
        {platform::physics::ForceMode::VelocityChange, "VelocityChange"},
    }};
};
