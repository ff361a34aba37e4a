/*
 * Turns vertex and index arrays into a Bullet shape: a convex hull when the collider is marked
 * convex or belongs to a non-kinematic body, otherwise a bounding-volume tree over private copies
 * of the arrays. The signature hashes those arrays and the same hull choice, so it follows
 * whatever would change the build apart from the scale. The triangle export ignores the built
 * shape and works from the arrays and the current transform.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>

namespace platform::physics {

// Defined here because the header only forward-declares the Bullet types, and the unique_ptr
// members need them complete.
MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::describe(Descriptor<MeshCollider>& d) {
    d.base<Collider>()
        .field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
}

ShapeBuild MeshCollider::buildShape(Vec3 scale) {
    ShapeBuild b;
    const int count = static_cast<int>(vertices.size());
    // One bad index rejects the whole mesh, while appendTriangles skips just the triangle holding
    // it.
    bool ok = count >= 3 && !triangles.empty() && triangles.size() % 3 == 0;
    for (int i : triangles)
        ok = ok && i >= 0 && i < count;
    if (!ok) {
        b.error = "MeshCollider on '" + gameObject().path() +
                  "': needs at least one triangle of three valid vertex indices; it collides with nothing";
        return b;
    }
    const Rigidbody* rb = attachedRigidbody();
    // Bullet's triangle tree shape is meant for objects that the simulation does not move, so a
    // dynamic body gets a hull even with `convex` unset.
    if (convex || (rb && !rb->isKinematic)) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The scale is baked into the hull's points; passing false puts off the bounds until the
        // single recalculation below.
        for (Vec3 v : vertices)
            hull->addPoint(toBt(v * scale), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        b.shape = std::move(hull);
        return b;
    }
    // Bullet keeps raw pointers into both copies, so they must not be resized or freed while
    // m_mesh is in use.
    m_vertexData.clear();
    for (Vec3 v : vertices)
        m_vertexData.insert(m_vertexData.end(), {v.x, v.y, v.z});
    m_indexData = triangles;
    m_mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(m_indexData.size() / 3), m_indexData.data(),
                                                          static_cast<int>(3 * sizeof(int)), count, m_vertexData.data(),
                                                          static_cast<int>(3 * sizeof(float)));
    m_bvh = std::make_unique<btBvhTriangleMeshShape>(m_mesh.get(), true);
    // The scaled wrapper lets a scale change reuse the tree.
    b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(m_bvh.get(), toBt(scale));
    return b;
}

uint64_t MeshCollider::shapeSignature() const {
    const Rigidbody* rb = attachedRigidbody();
    const bool hull = convex || (rb && !rb->isKinematic);
    uint64_t h = hashArray(vertices.data(), vertices.size(), sizeof(Vec3));
    h = hashArray(triangles.data(), triangles.size(), sizeof(int), h);
    // Switching the body between kinematic and dynamic changes the signature even when the arrays
    // are untouched.
    return hashValue(hull, h);
}

void MeshCollider::appendTriangles(TriangleSoup& out) const {
    const Mat4 m = transform().localToWorld();
    const size_t n = vertices.size();
    // Comparing t + 2 drops an incomplete last triple and copes with an empty list: 7 indices give
    // the triangles at 0 and 3, and t = 6 stops because 8 is not below 7.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || static_cast<size_t>(std::max({i0, i1, i2})) >= n) continue;
        out.addTriangle(Vec3(m * Vec4(vertices[static_cast<size_t>(i0)], 1)),
                        Vec3(m * Vec4(vertices[static_cast<size_t>(i1)], 1)),
                        Vec3(m * Vec4(vertices[static_cast<size_t>(i2)], 1)));
    }
}

} // namespace platform::physics
