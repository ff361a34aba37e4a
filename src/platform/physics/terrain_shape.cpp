#include "platform/physics/terrain_shape.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {

namespace {

// Wider than Bullet's closest-point tolerances, so a triangle left out could not have been reported.
constexpr btScalar kSlack = 0.01f;

// The projections of three points on `axis` miss [-reach, reach].
bool separated(btScalar a, btScalar b, btScalar c, btScalar reach) {
    return std::min({a, b, c}) > reach || std::max({a, b, c}) < -reach;
}

struct NearBoxCallback final : btTriangleCallback {
    NearBoxCallback(btTriangleCallback* inner, const btVector3& lo, const btVector3& hi, btScalar slack)
        : m_inner(inner), m_lo(lo), m_hi(hi), m_slack(slack) {}
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        if (triangleNearBox(triangle, m_lo, m_hi, m_slack)) m_inner->processTriangle(triangle, partId, triangleIndex);
    }
    btTriangleCallback* m_inner;
    btVector3 m_lo, m_hi;
    btScalar m_slack;
};

} // namespace

bool triangleNearBox(const btVector3* triangle, const btVector3& lo, const btVector3& hi, btScalar slack) {
    const btVector3 centre = (lo + hi) * btScalar(0.5);
    const btVector3 half = (hi - lo) * btScalar(0.5) + btVector3(slack, slack, slack);
    const btVector3 v[3] = {triangle[0] - centre, triangle[1] - centre, triangle[2] - centre};
    // The box's own axes.
    for (int k = 0; k < 3; ++k)
        if (separated(v[0][k], v[1][k], v[2][k], half[k])) return false;
    // The triangle's normal.
    const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    const btVector3 normal = edges[0].cross(edges[1]);
    const btScalar d = normal.dot(v[0]);
    if (btFabs(d) > half.dot(normal.absolute())) return false;
    // Each edge crossed with each box axis.
    for (const btVector3& e : edges)
        for (int k = 0; k < 3; ++k) {
            btVector3 unit(0, 0, 0);
            unit[k] = 1;
            const btVector3 axis = unit.cross(e);
            if (separated(axis.dot(v[0]), axis.dot(v[1]), axis.dot(v[2]), half.dot(axis.absolute()))) return false;
        }
    return true;
}

TerrainShape::TerrainShape(int columns, int rows, const float* heights, btScalar minHeight, btScalar maxHeight)
    : btHeightfieldTerrainShape(columns, rows, heights, minHeight, maxHeight, 1, false) {
    const int cellColumns = columns - 1, cellRows = rows - 1;
    m_blockColumns = (cellColumns + kBlock - 1) / kBlock;
    const int blockRows = (cellRows + kBlock - 1) / kBlock;
    m_blockTop.assign(static_cast<size_t>(m_blockColumns * blockRows), -BT_LARGE_FLOAT);
    // A block's samples include those on its far edges, which it shares with the next blocks.
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) {
            const float h = heights[static_cast<size_t>(z) * static_cast<size_t>(columns) + static_cast<size_t>(x)];
            for (int bz = std::max(0, (z - 1) / kBlock); bz <= std::min(blockRows - 1, z / kBlock); ++bz)
                for (int bx = std::max(0, (x - 1) / kBlock); bx <= std::min(m_blockColumns - 1, x / kBlock); ++bx) {
                    float& top = m_blockTop[static_cast<size_t>(bz * m_blockColumns + bx)];
                    top = std::max(top, h);
                }
        }
}

btScalar TerrainShape::ceilingOver(const btVector3& lo, const btVector3& hi) const {
    // Sample (x, z) sits at ((x - width / 2) · sx, (z - length / 2) · sz) in the shape's frame.
    const btVector3& s = m_localScaling;
    const btScalar x0 = lo.x() / s.x() + m_width / 2, x1 = hi.x() / s.x() + m_width / 2;
    const btScalar z0 = lo.z() / s.z() + m_length / 2, z1 = hi.z() / s.z() + m_length / 2;
    if (!(x1 >= 0 && z1 >= 0 && x0 <= m_width && z0 <= m_length)) return -BT_LARGE_FLOAT;
    auto block = [](btScalar at, int blocks) {
        return std::clamp(static_cast<int>(std::floor(at)) / kBlock, 0, blocks - 1);
    };
    const int blockRows = static_cast<int>(m_blockTop.size()) / m_blockColumns;
    btScalar top = -BT_LARGE_FLOAT;
    // One cell wider on each side than the footprint, as Bullet's own pick rounds outwards.
    for (int bz = block(z0 - 1, blockRows); bz <= block(z1 + 1, blockRows); ++bz)
        for (int bx = block(x0 - 1, m_blockColumns); bx <= block(x1 + 1, m_blockColumns); ++bx)
            top = std::max(top, btScalar(m_blockTop[static_cast<size_t>(bz * m_blockColumns + bx)]));
    return (top - m_localOrigin.y()) * s.y();
}

void TerrainShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                       const btVector3& aabbMax) const {
    // Triangles are as thick as the shape's margin.
    NearBoxCallback nearBox(callback, aabbMin, aabbMax, kSlack + getMargin());
    btHeightfieldTerrainShape::processAllTriangles(&nearBox, aabbMin, aabbMax);
}

} // namespace platform::physics
