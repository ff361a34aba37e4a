#pragma once
// Box, sphere and capsule colliders; sizes are in the object's local units, scaled by its world scale.
// Their fields are set through setters, so the world looks at a resting one only after a change.

#include "platform/physics/collider.h"

namespace platform::physics {

/// A box of `size` centred at `center`.
class BoxCollider final : public Collider {
public:
    static void describe(Descriptor<BoxCollider>& d);
    Vec3 center() const { return m_center; }
    void setCenter(Vec3 center);
    Vec3 size() const { return m_size; }
    void setSize(Vec3 size);
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
    bool comparesFieldsEveryStep() const override { return false; }

private:
    Vec3 m_center{0};
    Vec3 m_size{1};
};

/// A sphere of `radius` centred at `center`; the largest scale component scales the radius.
class SphereCollider final : public Collider {
public:
    static void describe(Descriptor<SphereCollider>& d);
    Vec3 center() const { return m_center; }
    void setCenter(Vec3 center);
    float radius() const { return m_radius; }
    void setRadius(float radius);
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
    bool comparesFieldsEveryStep() const override { return false; }

private:
    Vec3 m_center{0};
    float m_radius = 0.5f;
};

/// A capsule along local axis `direction` (0 x, 1 y, 2 z); `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    static void describe(Descriptor<CapsuleCollider>& d);
    Vec3 center() const { return m_center; }
    void setCenter(Vec3 center);
    float radius() const { return m_radius; }
    void setRadius(float radius);
    float height() const { return m_height; }
    void setHeight(float height);
    int direction() const { return m_direction; }
    void setDirection(int direction);
    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;
    bool comparesFieldsEveryStep() const override { return false; }

private:
    Vec3 m_center{0};
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

} // namespace platform::physics
