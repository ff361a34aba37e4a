#include "platform/physics/primitive_colliders.h"

#include "platform/core/descriptor.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_util.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::physics {

namespace {

Vec3 absScale(Vec3 s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }
float maxOf(Vec3 v) { return std::max({v.x, v.y, v.z}); }
// Bullet shapes need positive sizes; a zero-sized collider becomes a tiny one.
float atLeast(float v) { return std::isfinite(v) ? std::max(v, 1e-4f) : 1e-4f; }

Mat4 shapeToWorld(const Transform& t, Vec3 center) { return glm::translate(t.localToWorld(), center); }

// One pass over the centre and up to three sizes: every step asks every collider.
uint64_t signature(Vec3 center, const float* values, size_t n) {
    n = std::min<size_t>(n, 3);
    std::array<float, 6> packed{center.x, center.y, center.z, 0, 0, 0};
    std::copy_n(values, n, packed.begin() + 3);
    return hashBytes(packed.data(), (3 + n) * sizeof(float));
}

} // namespace

// [SECTION] box

void BoxCollider::describe(Descriptor<BoxCollider>& d) {
    d.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

ShapeBuild BoxCollider::buildShape(Vec3 scale) {
    const Vec3 s = absScale(scale);
    const Vec3 half = absScale(size) * s * 0.5f;
    ShapeBuild b;
    b.shape = std::make_unique<btBoxShape>(btVector3(atLeast(half.x), atLeast(half.y), atLeast(half.z)));
    b.offset = center * scale;
    return b;
}

uint64_t BoxCollider::shapeSignature() const { return signature(center, &size.x, 3); }

void BoxCollider::appendTriangles(TriangleSoup& out) const {
    out.addBox(shapeToWorld(transform(), center), absScale(size) * 0.5f);
}

// [SECTION] sphere

void SphereCollider::describe(Descriptor<SphereCollider>& d) {
    d.base<Collider>().field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

ShapeBuild SphereCollider::buildShape(Vec3 scale) {
    ShapeBuild b;
    b.shape = std::make_unique<btSphereShape>(atLeast(std::abs(radius) * maxOf(absScale(scale))));
    b.offset = center * scale;
    return b;
}

uint64_t SphereCollider::shapeSignature() const { return signature(center, &radius, 1); }

void SphereCollider::appendTriangles(TriangleSoup& out) const {
    out.addBox(shapeToWorld(transform(), center), Vec3(std::abs(radius)));
}

// [SECTION] capsule

void CapsuleCollider::describe(Descriptor<CapsuleCollider>& d) {
    d.base<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

ShapeBuild CapsuleCollider::buildShape(Vec3 scale) {
    const Vec3 s = absScale(scale);
    const int axis = std::clamp(direction, 0, 2);
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = atLeast(std::abs(radius) * across);
    const float segment = std::max(0.0f, std::abs(height) * s[axis] - 2 * r);
    ShapeBuild b;
    if (axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(r, segment);
    else if (axis == 1)
        b.shape = std::make_unique<btCapsuleShape>(r, segment);
    else
        b.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
    b.offset = center * scale;
    return b;
}

uint64_t CapsuleCollider::shapeSignature() const {
    const float values[3] = {radius, height, static_cast<float>(direction)};
    return signature(center, values, 3);
}

void CapsuleCollider::appendTriangles(TriangleSoup& out) const {
    Vec3 half(std::abs(radius));
    half[std::clamp(direction, 0, 2)] = std::max(std::abs(radius), std::abs(height) * 0.5f);
    out.addBox(shapeToWorld(transform(), center), half);
}

} // namespace platform::physics
