#include "platform/physics/terrain_shape.h"

#include <algorithm>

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

void TerrainShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                       const btVector3& aabbMax) const {
    // Triangles are as thick as the shape's margin.
    NearBoxCallback nearBox(callback, aabbMin, aabbMax, kSlack + getMargin());
    btHeightfieldTerrainShape::processAllTriangles(&nearBox, aabbMin, aabbMax);
}

} // namespace platform::physics
