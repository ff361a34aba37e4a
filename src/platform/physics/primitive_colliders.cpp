/*
 * Turns the local fields of three collider kinds into Bullet shapes, hashes of those fields, and
 * triangles. buildShape bakes the absolute world scale into the shape and returns the scaled
 * centre as a separate offset, while appendTriangles leaves the scale to the transform matrix.
 * Setters pass new values through writeField, and shapeSignature covers the same fields that
 * buildShape reads, so a field added to one belongs in the other too.
 */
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

// The translation is applied on the local side, so the centre is itself scaled and rotated by the
// object's matrix.
Mat4 shapeToWorld(const Transform& t, Vec3 center) { return glm::translate(t.localToWorld(), center); }

// One pass over the centre and up to three sizes, asked after each change of the fields.
uint64_t signature(Vec3 center, const float* values, size_t n) {
    // The array has room for the centre and three sizes, so a larger count would write past its
    // end.
    n = std::min<size_t>(n, 3);
    std::array<float, 6> packed{center.x, center.y, center.z, 0, 0, 0};
    std::copy_n(values, n, packed.begin() + 3);
    // Only the filled part is hashed: a sphere passes one size, giving four floats.
    return hashBytes(packed.data(), (3 + n) * sizeof(float));
}

} // namespace

// [SECTION] box

void BoxCollider::describe(Descriptor<BoxCollider>& d) {
    d.base<Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::setCenter)
        .copiedIntoClones()
        .property("size", &BoxCollider::size, &BoxCollider::setSize)
        .copiedIntoClones();
}

void BoxCollider::setCenter(Vec3 center) { writeField(m_center, center); }

void BoxCollider::setSize(Vec3 size) { writeField(m_size, size); }

ShapeBuild BoxCollider::buildShape(Vec3 scale) {
    const Vec3 s = absScale(scale);
    // Bullet takes half sizes: size (2, 4, 6) under scale (1, -2, 1) gives (1, 4, 3).
    const Vec3 half = absScale(m_size) * s * 0.5f;
    ShapeBuild b;
    b.shape = std::make_unique<btBoxShape>(btVector3(atLeast(half.x), atLeast(half.y), atLeast(half.z)));
    // The signed scale is used here, so mirroring moves the centre to the other side: x 1 under
    // scale -2 becomes -2.
    b.offset = m_center * scale;
    return b;
}

// Reads three floats starting at x, which relies on the vector's components lying next to each
// other.
uint64_t BoxCollider::shapeSignature() const { return signature(m_center, &m_size.x, 3); }

void BoxCollider::appendTriangles(TriangleSoup& out) const {
    // The half size stays unscaled because the matrix already carries the scale.
    out.addBox(shapeToWorld(transform(), m_center), absScale(m_size) * 0.5f);
}

// [SECTION] sphere

void SphereCollider::describe(Descriptor<SphereCollider>& d) {
    d.base<Collider>()
        .property("center", &SphereCollider::center, &SphereCollider::setCenter)
        .copiedIntoClones()
        .property("radius", &SphereCollider::radius, &SphereCollider::setRadius)
        .copiedIntoClones();
}

void SphereCollider::setCenter(Vec3 center) { writeField(m_center, center); }

void SphereCollider::setRadius(float radius) { writeField(m_radius, radius); }

ShapeBuild SphereCollider::buildShape(Vec3 scale) {
    ShapeBuild b;
    // A Bullet sphere cannot be stretched, so the largest component wins: radius 0.5 under scale
    // (1, 3, 2) becomes 1.5.
    b.shape = std::make_unique<btSphereShape>(atLeast(std::abs(m_radius) * maxOf(absScale(scale))));
    b.offset = m_center * scale;
    return b;
}

uint64_t SphereCollider::shapeSignature() const { return signature(m_center, &m_radius, 1); }

void SphereCollider::appendTriangles(TriangleSoup& out) const {
    // The sphere is represented by its enclosing cube, not by a round surface.
    out.addBox(shapeToWorld(transform(), m_center), Vec3(std::abs(m_radius)));
}

// [SECTION] capsule

void CapsuleCollider::describe(Descriptor<CapsuleCollider>& d) {
    d.base<Collider>()
        .property("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
        .copiedIntoClones()
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .copiedIntoClones()
        .property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .copiedIntoClones()
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection)
        .copiedIntoClones();
}

void CapsuleCollider::setCenter(Vec3 center) { writeField(m_center, center); }

void CapsuleCollider::setRadius(float radius) { writeField(m_radius, radius); }

void CapsuleCollider::setHeight(float height) { writeField(m_height, height); }

void CapsuleCollider::setDirection(int direction) { writeField(m_direction, direction); }

ShapeBuild CapsuleCollider::buildShape(Vec3 scale) {
    const Vec3 s = absScale(scale);
    // Clamping keeps the index into the scale valid: a direction of 7 is treated as 2.
    const int axis = std::clamp(m_direction, 0, 2);
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float r = atLeast(std::abs(m_radius) * across);
    // Bullet measures a capsule between the centres of its caps, so both radii come off the full
    // height. Height 2 and radius 0.5 under scale (1, 3, 1) give 6 - 1 = 5; a height shorter than
    // the caps gives 0, which is a sphere.
    const float segment = std::max(0.0f, std::abs(m_height) * s[axis] - 2 * r);
    ShapeBuild b;
    if (axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(r, segment);
    else if (axis == 1)
        b.shape = std::make_unique<btCapsuleShape>(r, segment);
    else
        b.shape = std::make_unique<btCapsuleShapeZ>(r, segment);
    b.offset = m_center * scale;
    return b;
}

uint64_t CapsuleCollider::shapeSignature() const {
    const float values[3] = {m_radius, m_height, static_cast<float>(m_direction)};
    return signature(m_center, values, 3);
}

void CapsuleCollider::appendTriangles(TriangleSoup& out) const {
    Vec3 half(std::abs(m_radius));
    // The enclosing box is at least one radius long each way, matching a capsule too short for its
    // caps. Height 2 and radius 0.5 along y give (0.5, 1, 0.5).
    half[std::clamp(m_direction, 0, 2)] = std::max(std::abs(m_radius), std::abs(m_height) * 0.5f);
    out.addBox(shapeToWorld(transform(), m_center), half);
}

} // namespace platform::physics
