#pragma once
// Collider: the base of every collision shape on an object; it follows the object's transform.

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/system_member.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class btCollisionObject;
class btCollisionShape;

namespace platform::physics {

class PhysicsWorld;
class Rigidbody;

/// How the navigation mesh build treats a collider: ignored, a surface to walk on, or an obstacle.
enum class NavMeshArea { Ignore, Walkable, NotWalkable };

/// An axis-aligned box in world space.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

/// The shape of a collider as built for the physics world, with its offset from the object's origin.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset{0};    ///< shape origin in the object's scaled local frame
    std::string error; ///< why there is no shape; logged if still so at the next physics step
};

/// Triangles in world space, counter-clockwise seen from outside.
struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    void addBox(const Mat4& toWorld, Vec3 halfExtents);
};

/// Base of the collider components. On the object's layer; enabled with Component::setEnabled;
/// `isTrigger` makes it report trigger contacts and pass through bodies. Contacts need a Rigidbody or
/// a CharacterController on at least one side: two colliders without one (moved by their transforms)
/// never report each other, and collisions begin only where a non-kinematic body takes part.
class Collider : public SystemMember<PhysicsWorld> {
public:
    ~Collider() override;
    static void describe(Descriptor<Collider>& d);

    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger);
    /// Read when the navigation mesh is built; see NavMeshArea.
    NavMeshArea navMeshArea() const { return m_navMeshArea; }
    void setNavMeshArea(NavMeshArea area);

    /// The rigid body this collider moves with (one on the same object), if any.
    Rigidbody* attachedRigidbody() const;
    /// World bounds of the shape as placed in the physics world (empty before the collider is enabled).
    Bounds bounds() const;
    /// The collider's surface as world-space triangles (boxes for round shapes), for navigation builds.
    virtual void appendTriangles(TriangleSoup& out) const = 0;
    /// Rebuilds the shape from the fields now (otherwise field edits apply at the next physics step).
    void refreshShape();
    /// Order of creation: overlap results are sorted by it.
    uint64_t serial() const { return m_serial; }
    /// True between enable and disable: queries see it.
    bool queryable() const { return m_queryable; }

    /// The error of building the shape from the fields.
    std::string loadError() override;

protected:
    Collider();
    /// Builds the collision shape for the object's world scale.
    virtual ShapeBuild buildShape(Vec3 scale) = 0;
    /// A value that changes when a scene-settable shape field changes.
    virtual uint64_t shapeSignature() const = 0;
    /// Whether the world compares the shape's fields with the built shape at every step, as for fields
    /// that can be edited in place; a collider whose fields all have setters calling fieldsChanged()
    /// is looked at only after such a call.
    virtual bool comparesFieldsEveryStep() const { return true; }
    /// Called by the setters of the fields the shape is built from: the world applies them at its next step.
    void fieldsChanged();
    /// Writes a field the world reads at its next step; writing the value it holds changes nothing.
    template <class T> void writeField(T& field, const T& value) {
        if (field == value) return;
        field = value;
        fieldsChanged();
    }
    /// A character controller is swept, not simulated; the world treats it apart.
    virtual bool isController() const { return false; }
    /// Where the shape sits: world position and rotation of the shape's origin.
    std::pair<Vec3, Quat> shapePose() const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;

    void joinSystem(PhysicsWorld& world) override;
    void leaveSystem(PhysicsWorld& world) override;
    void dropFromSystem(PhysicsWorld& world) override;

    bool m_isTrigger = false;
    NavMeshArea m_navMeshArea = NavMeshArea::Ignore;
    PhysicsWorld* m_world = nullptr;
    std::unique_ptr<btCollisionShape> m_shape;
    std::unique_ptr<btCollisionObject> m_ownObject; ///< used when no rigid body carries the shape
    btCollisionObject* m_object = nullptr;          ///< what is in the world for this collider
    Rigidbody* m_body = nullptr;
    Vec3 m_offset{0};
    Vec3 m_appliedScale{1};
    uint64_t m_appliedSignature = 0;
    std::string m_shapeError; ///< from the last build; cleared once logged
    bool m_appliedTrigger = false;
    NavMeshArea m_appliedNavArea = NavMeshArea::Ignore;
    std::array<float, 7> m_pose{}; ///< last synced position and rotation
    /// What the last synced rotation alone decides: Bullet's basis for it and, for a shape
    /// whose bounds are its origin give or take a size (a box, sphere or capsule), that size. A sync
    /// makes them again only for another rotation or another shape.
    struct Placed {
        std::array<float, 4> rotation{};
        std::array<float, 12> basis{}; ///< Bullet's rows, with their unused fourth values
        bool hasBasis = false;
        std::array<float, 4> extent{};
        const btCollisionShape* extentShape = nullptr; ///< the shape `extent` is for; none when unknown
    };
    Placed m_placed;
    uint64_t m_syncedEpoch = 0;         ///< the transform epoch of the last sync (0: never synced)
    std::array<float, 16> m_stepPose{}; ///< the Bullet pose seen by the pair tests of step m_poseStep
    uint64_t m_poseStep = 0;
    bool m_stoodStill = false; ///< m_stepPose equals the pose of the step before m_poseStep
    uint64_t m_serial;
    bool m_queryable = false;
    bool m_registered = false;
    bool m_pendingRemoval = false;
    int m_slot = -1;
    int m_group = -1;             ///< index of the group of its scene root in the world
    int m_groupSlot = -1;         ///< index in that group
    int m_comparedSlot = -1;      ///< index among the colliders compared every step, or -1
    bool m_fieldsChanged = false; ///< waiting in the world's list of colliders to look at
    uint64_t m_enabledAs = 0;     ///< the world's count of enables when it was last enabled (its order)
};

/// Combines values into a 64-bit signature (FNV-1a over their bytes).
uint64_t hashBytes(const void* data, size_t size, uint64_t seed = 1469598103934665603ull);
/// Hash of an array: every element when small, else its address, size and 1024 spread elements.
uint64_t hashArray(const void* data, size_t count, size_t elementSize, uint64_t seed = 1469598103934665603ull);
template <class T> uint64_t hashValue(const T& v, uint64_t seed = 1469598103934665603ull) {
    return hashBytes(&v, sizeof(T), seed);
}

} // namespace platform::physics

template <> struct platform::EnumTraits<platform::physics::NavMeshArea> {
    static constexpr std::array<std::pair<platform::physics::NavMeshArea, const char*>, 3> entries{{
        {platform::physics::NavMeshArea::Ignore, "Ignore"},
        {platform::physics::NavMeshArea::Walkable, "Walkable"},
        {platform::physics::NavMeshArea::NotWalkable, "NotWalkable"},
    }};
};
