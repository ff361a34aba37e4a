#pragma once
// The height field shape the terrain collider builds (private to the physics folder).

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

namespace platform::physics {

/// True when the triangle comes within `slack` of the box [lo, hi] (separating axes; never false when touching).
bool triangleNearBox(const btVector3* triangle, const btVector3& lo, const btVector3& hi, btScalar slack);

/// A height field that hands on only the triangles near the box asked about. Bullet's own pick keeps
/// every triangle of a cell whose heights span the box's, so a capsule resting on a slope gets about
/// eight, each costing a time-of-impact solve; far from the box they can give no hit or contact.
/// sweepRounded casts a sphere or capsule at each triangle exactly instead of by Bullet's iterative
/// solve, which costs several closest-point searches a triangle. The shape keeps Bullet's default cell split.
class TerrainShape final : public btHeightfieldTerrainShape {
public:
    /// How far beyond its margin a triangle may be from the box asked about and still be handed on; wider than
    /// Bullet's closest-point tolerances, so a triangle left out could not have been reported.
    static constexpr btScalar kNearSlack = 0.01f;

    /// `columns` × `rows` samples, read in place from `heights` (y up), all within [minHeight, maxHeight].
    TerrainShape(int columns, int rows, const float* heights, btScalar minHeight, btScalar maxHeight);
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    /// The shape's height (in its own frame, scaling included) that no triangle over the footprint
    /// [lo.x, hi.x] × [lo.z, hi.z] rises above, from the highest sample of each block of cells under it;
    /// -BT_LARGE_FLOAT when the footprint misses the grid.
    btScalar ceilingOver(const btVector3& lo, const btVector3& hi) const;

    /// True when no triangle comes within `reach` of the segment [a, b] (in the shape's frame, scaling included):
    /// a sphere or capsule about the segment, `reach` thick with the triangles' margin, touches nothing of the shape.
    bool clearOf(const btVector3& a, const btVector3& b, btScalar reach) const;

    /// Sweeps a sphere or capsule from `from` to `to` (one rotation) against this shape, the shape of `object`,
    /// reporting hits to `result` as the world's sweep does; false, with nothing reported, for other shapes or a
    /// turning sweep, which Bullet's sweep handles.
    bool sweepRounded(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                      const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result) const;

private:
    /// Bullet's listing of the triangles whose heights meet the box's, from the cells that come within kNearSlack
    /// and the margin of it; with `nearOnly`, only the triangles that come as near are handed on.
    void listTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax,
                       bool nearOnly) const;

    static constexpr int kBlock = 8; ///< cells a side of a block
    int m_blockColumns = 0;
    std::vector<float> m_blockTop; ///< the highest sample of each block, rows of m_blockColumns
};

/// Casts `shape` from `from` to `to` at `object`, reporting hits to `result` as the world's sweep does: a
/// TerrainShape by its exact cast where it has one, anything else by Bullet's.
void sweepAt(const btConvexShape& shape, const btTransform& from, const btTransform& to, btCollisionObject& object,
             btCollisionWorld::ConvexResultCallback& result);

} // namespace platform::physics
