#pragma once
// Box, sphere and capsule colliders; sizes are in the object's local units, scaled by its world scale.

#include "platform/physics/collider.h"

namespace platform::physics {

/// A box of `size` centred at `center`.
class BoxCollider final : public Collider {
public:
    static void describe(Descriptor<BoxCollider>& d);
    Vec3 center{0};
    Vec3 size{1};
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
};

/// A sphere of `radius` centred at `center`; the largest scale component scales the radius.
class SphereCollider final : public Collider {
public:
    static void describe(Descriptor<SphereCollider>& d);
    Vec3 center{0};
    float radius = 0.5f;
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
};

/// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    static void describe(Descriptor<CapsuleCollider>& d);
    Vec3 center{0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
};

} // namespace platform::physics
