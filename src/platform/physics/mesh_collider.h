#pragma once
// MeshCollider: a triangle mesh given as vertices and index triples in the object's local frame.

#include "platform/physics/collider.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace platform::physics {

/// A triangle mesh; with a moving (non-kinematic) rigid body, or `convex` set, its convex hull is used.
/// Edits apply at the next physics step; large in-place edits may need refreshShape().
class MeshCollider final : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    static void describe(Descriptor<MeshCollider>& d);

    std::vector<Vec3> vertices;
    std::vector<int> triangles; ///< three vertex indices per triangle
    bool convex = false;

    void appendTriangles(TriangleSoup& out) const override;

protected:
    ShapeBuild buildShape(Vec3 scale) override;
    uint64_t shapeSignature() const override;

private:
    // The triangle data Bullet reads in place; kept as long as the shape lives.
    std::vector<float> m_vertexData;
    std::vector<int> m_indexData;
    std::unique_ptr<btTriangleIndexVertexArray> m_mesh;
    std::unique_ptr<btBvhTriangleMeshShape> m_bvh;
};

} // namespace platform::physics
