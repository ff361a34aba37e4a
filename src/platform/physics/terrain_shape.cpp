#include "platform/physics/terrain_shape.h"

#include "platform/physics/capsule_cast.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::physics {

namespace {

// The projections of three points on `axis` miss [-reach, reach].
bool separated(btScalar a, btScalar b, btScalar c, btScalar reach) {
    return std::min({a, b, c}) > reach || std::max({a, b, c}) < -reach;
}

// The box [lo, hi] grown by a slack on every side, as its centre and half extents.
struct GrownBox {
    btVector3 centre, half;
};

GrownBox grownBox(const btVector3& lo, const btVector3& hi, btScalar slack) {
    return {(lo + hi) * btScalar(0.5), (hi - lo) * btScalar(0.5) + btVector3(slack, slack, slack)};
}

// Every point whose coordinate on `axis` lies in [low, high] is beyond the box on that axis, as the near test
// measures it (so no triangle among such points is near).
bool beyond(const GrownBox& box, int axis, btScalar low, btScalar high) {
    return low - box.centre[axis] > box.half[axis] || high - box.centre[axis] < -box.half[axis];
}

glm::dvec3 toDouble(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 toBt(const glm::dvec3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}

// A sphere or capsule cast without turning: its core segment at the start, its motion and its reach.
struct RoundedCast {
    glm::dvec3 a, b, motion;
    double reach;
};

std::optional<RoundedCast> roundedCast(const btTriangleConvexcastCallback& cast) {
    const btConvexShape& shape = *cast.m_convexShape;
    const btTransform& from = cast.m_convexShapeFrom;
    if (!(from.getBasis() == cast.m_convexShapeTo.getBasis())) return std::nullopt;
    btVector3 half(0, 0, 0);
    if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        half = from.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    } else if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        return std::nullopt;
    }
    // The cast stops where the distance between the shapes, less the penetration it allows, reaches zero.
    const double reach =
        static_cast<double>(shape.getMargin()) + cast.m_triangleCollisionMargin - cast.m_allowedPenetration;
    if (!(reach > 0)) return std::nullopt;
    const btVector3& o = from.getOrigin();
    return RoundedCast{toDouble(o - half), toDouble(o + half), toDouble(cast.m_convexShapeTo.getOrigin() - o), reach};
}

// Bullet's cast of a convex shape at each triangle, with a sphere's or capsule's replaced by the exact cast; a
// triangle the exact cast cannot decide goes to Bullet's. Hits reach `result` as from the world's sweep.
struct RoundedTerrainCast final : btTriangleConvexcastCallback {
    RoundedTerrainCast(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                       const btCollisionObject& object, btScalar margin, btCollisionWorld::ConvexResultCallback& result)
        : btTriangleConvexcastCallback(&shape, from, to, object.getWorldTransform(), margin), m_object(object),
          m_result(result) {
        m_hitFraction = result.m_closestHitFraction;
        m_allowedPenetration = 0;
    }
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
        const btTransform& toWorld = m_triangleToWorld;
        const glm::dvec3 world[3] = {toDouble(toWorld * triangle[0]), toDouble(toWorld * triangle[1]),
                                     toDouble(toWorld * triangle[2])};
        // Only hits nearer than the nearest when this terrain's cast began, and no farther than the nearest kept
        // (a tie replaces it), are reported.
        const double ignoreFrom =
            std::min(static_cast<double>(m_hitFraction),
                     static_cast<double>(std::nextafter(m_result.m_closestHitFraction, btScalar(BT_LARGE_FLOAT))));
        const TriangleCast c =
            castSegmentAtTriangle(m_rounded.a, m_rounded.b, m_rounded.reach, m_rounded.motion, world, ignoreFrom);
        if (c.outcome == TriangleCast::Outcome::Undecided) {
            btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
        } else if (c.outcome == TriangleCast::Outcome::Hit && c.fraction < m_hitFraction) {
            // Bullet reports the point on the triangle's thickened surface.
            const btVector3 normal = toBt(c.normal);
            reportHit(normal, toBt(c.point) + normal * m_triangleCollisionMargin, static_cast<btScalar>(c.fraction),
                      partId, triangleIndex);
        }
    }
    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                       int triangleIndex) override {
        if (fraction > m_result.m_closestHitFraction) return fraction;
        btCollisionWorld::LocalShapeInfo part;
        part.m_shapePart = partId;
        part.m_triangleIndex = triangleIndex;
        btCollisionWorld::LocalConvexResult hit(&m_object, &part, normal, point, fraction);
        return m_result.addSingleResult(hit, true);
    }
    RoundedCast m_rounded{};
    const btCollisionObject& m_object;
    btCollisionWorld::ConvexResultCallback& m_result;
};

} // namespace

bool triangleNearBox(const btVector3* triangle, const btVector3& lo, const btVector3& hi, btScalar slack) {
    const GrownBox box = grownBox(lo, hi, slack);
    const btVector3 &centre = box.centre, &half = box.half;
    const btVector3 v[3] = {triangle[0] - centre, triangle[1] - centre, triangle[2] - centre};
    // The box's own axes.
    for (int k = 0; k < 3; ++k)
        if (separated(v[0][k], v[1][k], v[2][k], half[k])) return false;
    // The triangle's normal.
    const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    const btVector3 normal = edges[0].cross(edges[1]);
    const btScalar d = normal.dot(v[0]);
    if (btFabs(d) > half.dot(normal.absolute())) return false;
    // Each edge crossed with each box axis: x × e = (0, -e.z, e.y), y × e = (e.z, 0, -e.x), z × e = (-e.y, e.x, 0),
    // with the products by the zero left out.
    for (const btVector3& e : edges) {
        const btScalar ax = btFabs(e.x()), ay = btFabs(e.y()), az = btFabs(e.z());
        auto along = [&](int k, const btVector3& p) {
            return k == 0   ? e.y() * p.z() - e.z() * p.y()
                   : k == 1 ? e.z() * p.x() - e.x() * p.z()
                            : e.x() * p.y() - e.y() * p.x();
        };
        const btScalar reach[3] = {half.y() * az + half.z() * ay, half.x() * az + half.z() * ax,
                                   half.x() * ay + half.y() * ax};
        for (int k = 0; k < 3; ++k)
            if (separated(along(k, v[0]), along(k, v[1]), along(k, v[2]), reach[k])) return false;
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
    listTriangles(callback, aabbMin, aabbMax, true);
}

void TerrainShape::listTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax,
                                 bool nearOnly) const {
    // Bullet's own listing for this shape's layout (y up, float samples, each cell split from (x + 1, z) to
    // (x, z + 1)), the same triangles in the same order, with the samples read in place. Triangles are as
    // thick as the shape's margin.
    const btVector3& s = m_localScaling;
    const btVector3 unscale(1.f / s.x(), 1.f / s.y(), 1.f / s.z());
    int first[3], last[3];
    quantizeWithClamp(first, aabbMin * unscale + m_localOrigin, 0);
    quantizeWithClamp(last, aabbMax * unscale + m_localOrigin, 1);
    // One cell wider on each side, for a box between grid points.
    int startX = std::max(0, first[0] - 1), endX = std::min(m_heightStickWidth - 1, last[0] + 1);
    int startZ = std::max(0, first[2] - 1), endZ = std::min(m_heightStickLength - 1, last[2] + 1);
    const btScalar slack = kNearSlack + getMargin();
    const btScalar left = -m_width / btScalar(2.0), back = -m_length / btScalar(2.0);
    // Columns and rows of cells wholly beyond the box, where no triangle can be near it, are left out.
    const GrownBox box = grownBox(aabbMin, aabbMax, slack);
    auto cellBeyond = [&](int axis, btScalar start, int i) {
        const btScalar a = (start + static_cast<btScalar>(i)) * s[axis],
                       b = (start + static_cast<btScalar>(i + 1)) * s[axis];
        return beyond(box, axis, std::min(a, b), std::max(a, b));
    };
    while (startX < endX && cellBeyond(0, left, startX))
        ++startX;
    while (startX < endX && cellBeyond(0, left, endX - 1))
        --endX;
    while (startZ < endZ && cellBeyond(2, back, startZ))
        ++startZ;
    while (startZ < endZ && cellBeyond(2, back, endZ - 1))
        --endZ;
    const btScalar lowest = aabbMin.y(), highest = aabbMax.y();
    auto vertex = [&](int x, int z) {
        const btScalar h = m_heightfieldDataFloat[static_cast<size_t>(z) * static_cast<size_t>(m_heightStickWidth) +
                                                  static_cast<size_t>(x)];
        return btVector3(left + static_cast<btScalar>(x), h - m_localOrigin.y(), back + static_cast<btScalar>(z)) * s;
    };
    for (int z = startZ; z < endZ; ++z)
        for (int x = startX; x < endX; ++x) {
            btVector3 t[3] = {vertex(x, z), vertex(x, z + 1), vertex(x + 1, z)};
            // As Bullet does, a triangle wholly above or below the box is skipped by its heights alone, and the
            // second triangle of a cell by the heights of all four corners.
            btScalar low = std::min({t[0].y(), t[1].y(), t[2].y()}), high = std::max({t[0].y(), t[1].y(), t[2].y()});
            if (low <= highest && high >= lowest && (!nearOnly || triangleNearBox(t, aabbMin, aabbMax, slack)))
                callback->processTriangle(t, 2 * x, z);
            t[0] = vertex(x + 1, z);
            t[1] = vertex(x, z + 1);
            t[2] = vertex(x + 1, z + 1);
            low = std::min(low, t[2].y());
            high = std::max(high, t[2].y());
            if (low <= highest && high >= lowest && (!nearOnly || triangleNearBox(t, aabbMin, aabbMax, slack)))
                callback->processTriangle(t, 2 * x + 1, z);
        }
}

bool TerrainShape::clearOf(const btVector3& a, const btVector3& b, btScalar reach) const {
    struct Clear final : btTriangleCallback {
        void processTriangle(btVector3* t, int, int) override {
            const glm::dvec3 triangle[3] = {toDouble(t[0]), toDouble(t[1]), toDouble(t[2])};
            clear = clear && segmentClearOfTriangle(a, b, reach, triangle);
        }
        glm::dvec3 a, b;
        double reach;
        bool clear = true;
    } test;
    test.a = toDouble(a);
    test.b = toDouble(b);
    test.reach = reach;
    btVector3 lo = a, hi = a;
    lo.setMin(b);
    hi.setMax(b);
    const btVector3 grow(reach, reach, reach);
    // The test of each triangle is as cheap as the near test, and exact.
    listTriangles(&test, lo - grow, hi + grow, false);
    return test.clear;
}

bool TerrainShape::sweepRounded(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                const btCollisionObject& object, btCollisionWorld::ConvexResultCallback& result) const {
    RoundedTerrainCast cast(shape, from, to, object, getMargin(), result);
    const std::optional<RoundedCast> rounded = roundedCast(cast);
    if (!rounded) return false;
    cast.m_rounded = *rounded;
    // The triangles under the sweep's bounds in the terrain's frame, as the world's sweep asks for them. Those not near
    // the bounds are beyond touching distance of the swept shape, and the exact cast tells so for less than the near
    // test.
    const btTransform toLocal = object.getWorldTransform().inverse();
    const btVector3 a = toLocal * from.getOrigin(), b = toLocal * to.getOrigin();
    btVector3 lo, hi;
    shape.getAabb(btTransform(toLocal.getBasis() * to.getBasis()), lo, hi);
    btVector3 boundsLo = a, boundsHi = a;
    boundsLo.setMin(b);
    boundsHi.setMax(b);
    listTriangles(&cast, boundsLo + lo, boundsHi + hi, false);
    return true;
}

void sweepAt(const btConvexShape& shape, const btTransform& from, const btTransform& to, btCollisionObject& object,
             btCollisionWorld::ConvexResultCallback& result) {
    // Every height field in the world is a TerrainShape.
    const btCollisionShape* other = object.getCollisionShape();
    if (other->getShapeType() == TERRAIN_SHAPE_PROXYTYPE &&
        static_cast<const TerrainShape*>(other)->sweepRounded(shape, from, to, object, result))
        return;
    btCollisionWorld::objectQuerySingle(&shape, from, to, &object, other, object.getWorldTransform(), result, 0);
}

} // namespace platform::physics
