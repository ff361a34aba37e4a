#pragma once
// CharacterController: an upright capsule moved by Move() with collide-and-slide on Bullet sweeps.

#include "platform/physics/collider.h"

#include <vector>

namespace platform::physics {

/// Sides of the capsule that touched something during the last Move.
enum CollisionFlags : int {
    kCollisionNone = 0,
    kCollisionSides = 1,
    kCollisionAbove = 2,
    kCollisionBelow = 4,
};

/// The side of an upright capsule that a contact touches, from the surface normal there (pointing away
/// from the surface): beneath when it faces up, above when it faces down, else the side; never a mix.
CollisionFlags contactSide(Vec3 normal);

/// The player's body: a capsule that never rotates, is not pushed by the simulation, stands on
/// walkable ground (slopes up to `slopeLimit`), steps up ledges up to `stepOffset` and slides along
/// what it touches. Components on its object receive onControllerColliderHit after each Move.
class CharacterController final : public Collider {
public:
    static void describe(Descriptor<CharacterController>& d);

    float radius = 0.5f;     ///< [Units: world units]
    float height = 2.0f;     ///< [Units: world units] including both caps
    Vec3 center{0};          ///< capsule centre in the object's local frame
    float stepOffset = 0.3f; ///< [Units: world units]
    float slopeLimit = 45;   ///< [Units: degrees]
    float skinWidth = 0.02f; ///< gap kept to surfaces [Units: world units]

    /// Moves by `motion` (world units), sliding along what is in the way; returns CollisionFlags bits.
    int Move(Vec3 motion);
    /// True when the last Move touched ground beneath the capsule.
    bool isGrounded() const { return m_grounded; }
    /// The velocity of the last Move (moved distance over the frame time). [Units: world units / s]
    Vec3 velocity() const { return m_velocity; }
    int collisionFlags() const { return m_flags; }

    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
    bool isController() const override { return true; }

private:
    struct Sweep;
    struct Pass;
    using Nearby = std::vector<btCollisionObject*>;
    Nearby nearby(Vec3 centre, float reach) const;
    Sweep sweep(const Nearby& nearby, Vec3 from, Vec3 to) const;
    Vec3 slide(const Nearby& nearby, Pass& pass, Vec3 position, Vec3 motion, bool vertical) const;
    /// Pushes the capsule at `position` out of what it overlaps among `near`, the objects within `reach` of it,
    /// and leaves in `near` those within `reach` of where it ends.
    Vec3 recover(Nearby& near, Vec3 position, float reach) const;
    bool walkableLedge(Vec3 point, Vec3 capsuleCentre, float minWalkY, float topLimit) const;
    void placeObject(Vec3 capsuleCentre) const;
    float scaledRadius() const;
    float scaledHalfSegment() const;

    bool m_grounded = false;
    Vec3 m_velocity{0};
    int m_flags = 0;
};

} // namespace platform::physics
