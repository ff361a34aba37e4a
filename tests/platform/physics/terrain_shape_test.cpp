/*
 * Compares a heightfield shape built on Bullet's with slower or independent answers to the same
 * questions. The triangle and box test is checked on picked cases and against a general separating
 * axis test, and then serves to filter Bullet's own triangle list, which the shape's list must
 * equal. Capsule clearance is held against Bullet's contact test, and the ceiling over a footprint
 * against the highest triangle Bullet hands on. Where a comparison could pass on empty or
 * one-sided results, counters require enough cases of the telling kind.
 */
#include "platform/physics/terrain_shape.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::physics::TerrainShape;
using platform::physics::triangleNearBox;

TEST(TerrainShape, KeepsEveryTriangleNearTheBoxAndOnlyThose) {
    struct Case {
        const char* what;
        btVector3 a, b, c;
        bool near;
    };
    // The box is [0, 1]^3 and the slack 0.01.
    const Case cases[] = {
        {"crossing the box", {-1, 0.5f, -1}, {2, 0.5f, -1}, {0.5f, 0.5f, 2}, true},
        {"wholly inside", {0.2f, 0.2f, 0.2f}, {0.8f, 0.2f, 0.2f}, {0.5f, 0.8f, 0.5f}, true},
        {"a corner touching a face", {0.5f, 1, 0.5f}, {3, 4, 0}, {0, 4, 3}, true},
        {"within the slack above", {-1, 1.005f, -1}, {2, 1.005f, -1}, {0.5f, 1.005f, 2}, true},
        {"beyond the slack above", {-1, 1.02f, -1}, {2, 1.02f, -1}, {0.5f, 1.02f, 2}, false},
        {"bounds overlap, plane misses", {2.5f, 0, 0}, {0, 2.5f, 0}, {1.25f, 1.25f, 1}, false},
        {"bounds and plane overlap, an edge separates",
         {0.9f, 2.5f, 0.5f},
         {2.5f, 0.9f, 0.5f},
         {2.5f, 2.5f, 0.5f},
         false},
        {"a point inside", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"a point outside", {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        const btVector3 triangle[3] = {c.a, c.b, c.c};
        EXPECT_EQ(triangleNearBox(triangle, btVector3(0, 0, 0), btVector3(1, 1, 1), 0.01f), c.near) << c.what;
    }
}

// The separating axis test in its general form: the box's axes, the triangle's normal, and each edge crossed
// with each box axis by a general cross product.
bool nearByGeneralAxes(const btVector3* t, const btVector3& lo, const btVector3& hi, btScalar slack) {
    const btVector3 centre = (lo + hi) * btScalar(0.5);
    // The slack widens the box by the same amount along each axis, so the grown box keeps sharp
    // corners. A triangle off a corner can be near while its true distance is more than the slack.
    const btVector3 half = (hi - lo) * btScalar(0.5) + btVector3(slack, slack, slack);
    // With the box's centre as origin, the box covers [-r, r] on an axis, and one radius is enough
    // to describe it.
    const btVector3 v[3] = {t[0] - centre, t[1] - centre, t[2] - centre};
    auto separated = [](btScalar a, btScalar b, btScalar c, btScalar r) {
        // Strict comparisons, so a triangle that just touches the grown box counts as near.
        return std::min({a, b, c}) > r || std::max({a, b, c}) < -r;
    };
    for (int k = 0; k < 3; ++k)
        if (separated(v[0][k], v[1][k], v[2][k], half[k])) return false;
    const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    const btVector3 normal = edges[0].cross(edges[1]);
    // The three corners have the same product with the normal, so one stands for the plane. A
    // triangle without area has a zero normal, and 0 > 0 leaves the decision to the other axes.
    if (btFabs(normal.dot(v[0])) > half.dot(normal.absolute())) return false;
    for (const btVector3& e : edges)
        for (int k = 0; k < 3; ++k) {
            btVector3 unit(0, 0, 0);
            unit[k] = 1;
            // For an edge parallel to the box axis the cross product is zero. Everything then
            // projects to 0 and nothing is separated, so such an axis cannot wrongly reject the
            // triangle.
            const btVector3 axis = unit.cross(e);
            if (separated(axis.dot(v[0]), axis.dot(v[1]), axis.dot(v[2]), half.dot(axis.absolute()))) return false;
        }
    return true;
}

TEST(TerrainShape, TheNearTestAgreesWithTheGeneralSeparatingAxisTest) {
    // Triangles scattered around a box, many of them close enough that only an edge axis tells.
    uint32_t state = 12345;
    // A small generator with a fixed start, so a run can be repeated. Unsigned overflow wraps by
    // definition, and the upper 24 bits divided by 2^24 give a fraction from 0 to just under 1
    // that a float holds exactly.
    auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    // The box is centred on (0.05, 0.05, 0.05) and its sides are 1.1, 2.1 and 0.9, so leaving out
    // the centre or swapping two axes would change answers.
    const btVector3 lo(-0.5f, -1, -0.4f), hi(0.6f, 1.1f, 0.5f);
    int near = 0, cases = 0;
    for (int i = 0; i < 20000; ++i) {
        const btVector3 at(next(-1.5f, 1.5f), next(-2, 2), next(-1.5f, 1.5f));
        const float size = next(0.05f, 2.5f);
        btVector3 t[3];
        for (btVector3& corner : t)
            corner = at + btVector3(next(-size, size), next(-size, size), next(-size, size));
        // The third corner is put halfway between the first two, which makes the normal vanish up
        // to rounding.
        if (i % 7 == 0) t[2] = t[0] + (t[1] - t[0]) * 0.5f; // without area
        if (i % 5 == 0) t[1].setY(t[0].y());                // an edge along a box axis
        const bool general = nearByGeneralAxes(t, lo, hi, 0.05f);
        // Stops at the first disagreement, whose case number is enough to find the triangle again.
        ASSERT_EQ(triangleNearBox(t, lo, hi, 0.05f), general) << "case " << i;
        near += general;
        ++cases;
    }
    // Between 4,000 and 16,000 of the 20,000 triangles must be near. Otherwise the agreement could
    // come from a sample in which nearly every answer is the same.
    EXPECT_GT(near, cases / 5);
    EXPECT_LT(near, cases * 4 / 5);
}

// Every triangle handed to the callback: its part, index and corners, bit for bit.
struct Listing final : btTriangleCallback {
    void processTriangle(btVector3* t, int part, int index) override {
        // The corners are copied out, since the array belongs to the caller and is lent for the
        // length of the call. A btVector3 has a fourth component, which is left out of the
        // comparison.
        Entry e{part, index, {}};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                e.corners[i * 3 + k] = t[i][k];
        entries.push_back(e);
    }
    struct Entry {
        int part, index;
        float corners[9];
        bool operator==(const Entry& o) const {
            // Comparing bytes is stricter than comparing floats: 0 and -0 are equal as numbers but
            // differ here.
            return part == o.part && index == o.index && std::memcmp(corners, o.corners, sizeof(corners)) == 0;
        }
    };
    std::vector<Entry> entries;
};

// Keeps what Bullet's own listing hands on that comes near the box, as the shape promises.
struct NearBox final : btTriangleCallback {
    NearBox(btTriangleCallback& inner, const btVector3& lo, const btVector3& hi, btScalar slack)
        : m_inner(inner), m_lo(lo), m_hi(hi), m_slack(slack) {}
    void processTriangle(btVector3* t, int part, int index) override {
        if (triangleNearBox(t, m_lo, m_hi, m_slack)) m_inner.processTriangle(t, part, index);
    }
    // Held by reference, so the inner callback must outlive this filter.
    btTriangleCallback& m_inner;
    btVector3 m_lo, m_hi;
    btScalar m_slack;
};

TEST(TerrainShape, ListsBulletsOwnTrianglesNearTheBoxInBulletsOrder) {
    // 23 × 17 samples of rough ground, under several scalings, and boxes inside, astride and beyond the grid.
    const int columns = 23, rows = 17;
    std::vector<float> heights(static_cast<size_t>(columns * rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
            heights[static_cast<size_t>(z * columns + x)] =
                std::sin(0.7f * static_cast<float>(x)) * 3 + std::cos(0.45f * static_cast<float>(z * x)) - 1.3f;
    // The shape is given the true range of the samples. Bullet puts the middle of that range at
    // local height 0, so the boxes below are placed around the middle of the ground and not around
    // sample height 0.
    const auto [minH, maxH] = std::minmax_element(heights.begin(), heights.end());
    const btVector3 scalings[] = {{1, 1, 1}, {2.5f, 1.5f, 2.5f}, {0.7f, 3, 1.9f}};
    size_t listed = 0;
    struct Box {
        const char* what;
        btVector3 lo, hi;
    };
    // The names fit scaling 1, where the 22 × 16 cells span ±11 in x and ±8 in z. At scaling 2.5
    // the edge moves out to x = 27.5, so "astride the edge" lies inside the grid, and at 0.7 the
    // edge is at 7.7 and the same box lies beyond it.
    const Box boxes[] = {
        {"a capsule on the ground", {-1.3f, -0.8f, -0.4f}, {-0.3f, 1.2f, 0.6f}},
        {"a thin sweep down", {2.1f, -4, 1.1f}, {3.1f, 2, 2.1f}},
        {"above every sample", {-3, 20, -3}, {3, 21, 3}},
        {"below every sample", {-3, -40, -3}, {3, -30, 3}},
        {"on grid points", {-2, -1, -1}, {2, 1, 1}},
        {"astride the edge", {9, -2, 6}, {14, 2, 11}},
        {"beyond the edge", {40, -2, 30}, {45, 2, 35}},
        {"the whole grid", {-100, -100, -100}, {100, 100, 100}},
        {"a point", {0.5f, 0.1f, 0.5f}, {0.5f, 0.1f, 0.5f}},
        {"within one cell", {0.2f, -5, 0.3f}, {0.4f, 5, 0.45f}},
        {"a grid line's width", {-2.5f, -5, 1.9f}, {-2.5f, 5, 5.7f}},
    };
    for (const btVector3& scaling : scalings) {
        TerrainShape shape(columns, rows, heights.data(), *minH, *maxH);
        shape.setLocalScaling(scaling);
        shape.setMargin(0.04f);
        for (const Box& box : boxes) {
            SCOPED_TRACE(std::string(box.what) + " at scaling " + std::to_string(scaling.x()));
            Listing ours, bullets;
            shape.processAllTriangles(&ours, box.lo, box.hi);
            // The shape widens the box by its margin as well as its own slack, so the filter on
            // Bullet's list must use the sum to keep the same triangles.
            NearBox near(bullets, box.lo, box.hi, TerrainShape::kNearSlack + shape.getMargin());
            // The qualified name calls Bullet's version instead of the override. Without it the
            // shape would be compared with itself.
            shape.btHeightfieldTerrainShape::processAllTriangles(&near, box.lo, box.hi);
            // The lists must agree in order, part and index too, not just in which triangles they
            // hold.
            EXPECT_TRUE(ours.entries == bullets.entries)
                << ours.entries.size() << " triangles listed, Bullet's " << bullets.entries.size();
            listed += ours.entries.size();
        }
    }
    // Two empty lists are equal, so the total shows that the comparisons had triangles to work on.
    EXPECT_GT(listed, 1000u) << "the boxes meet the ground";
}

// Wherever the capsule is clear of the ground, Bullet's contact test finds no depth (it also misses some
// contacts a millimetre deep, which are not clear).
TEST(TerrainShape, ACapsuleIsClearWhereBulletsContactsFindNoDepth) {
    constexpr int kSide = 9;
    std::vector<float> heights(kSide * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            heights[static_cast<size_t>(z * kSide + x)] =
                0.9f * std::sin(0.8f * static_cast<float>(x)) * std::cos(0.6f * static_cast<float>(z)) +
                (x == 4 && z == 4 ? 2.0f : 0.0f);
    const auto [minH, maxH] = std::minmax_element(heights.begin(), heights.end());
    TerrainShape ground(kSide, kSide, heights.data(), *minH, *maxH);
    ground.setLocalScaling(btVector3(1.5f, 1, 1.5f));
    ground.setMargin(0.04f);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    // The world uses the three objects above it. Locals are destroyed in reverse order, so it goes
    // before them.
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject groundObject, body;
    // A turned terrain, to check that the capsule is taken into the terrain's frame.
    groundObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(0.3f, 0.5f, -0.2f)));
    groundObject.setCollisionShape(&ground);
    world.addCollisionObject(&groundObject);
    // Bullet's height is the distance between the centres of the two caps: the axis runs from -0.5
    // to 0.5 and the whole capsule is 2 tall.
    btCapsuleShape capsule(0.5f, 1.0f);
    body.setCollisionShape(&capsule);

    struct Deepest final : btCollisionWorld::ContactResultCallback {
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Bullet's distance is negative where shapes overlap, so depth is positive when sunk
            // in and negative across a gap. With no contact reported it keeps its huge negative
            // start and counts as no depth.
            depth = std::max(depth, -cp.getDistance());
            return 0;
        }
        btScalar depth = -BT_LARGE_FLOAT;
    };
    // The distance the capsule's axis must keep from the ground: 0.5 radius + 0.04 margin + 0.001
    // to spare = 0.541.
    const btScalar reach = capsule.getRadius() + ground.getMargin() + 1e-3f;
    int clear = 0, sunk = 0, clearButNear = 0;
    // The ground's 8 cells of 1.5 span ±6, so the sweep covers it from edge to edge. The small
    // step in height gives many poses just above and just below contact.
    for (float x = -6; x <= 6; x += 0.61f)
        for (float z = -6; z <= 6; z += 0.73f)
            for (float y = -2.5f; y <= 4; y += 0.043f) {
                const btVector3 centre(x, y, z);
                body.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
                Deepest deepest;
                world.contactTest(&body, deepest);
                const btTransform toLocal = groundObject.getWorldTransform().inverse();
                // clearOf takes the two ends of the capsule's axis in the terrain's frame. The
                // capsule is upright in the world, so its ends are found there first and then
                // transformed.
                const bool isClear = ground.clearOf(toLocal * (centre - btVector3(0, 0.5f, 0)),
                                                    toLocal * (centre + btVector3(0, 0.5f, 0)), reach);
                SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z));
                // The check goes one way: clear must mean no depth. A pose that is not clear may
                // still show no depth, and it is counted only when Bullet finds more than a
                // millimetre.
                if (isClear) {
                    EXPECT_LT(deepest.depth, 0) << "Bullet finds depth where the capsule is clear";
                    ++clear;
                    if (deepest.depth > -0.05f) ++clearButNear;
                } else if (deepest.depth > 1e-3f) {
                    ++sunk;
                }
            }
    EXPECT_GT(sunk, 100);
    // Calling everything near the ground "not clear" would pass the check in the loop, so some
    // clear poses must lie within 5 cm of contact.
    EXPECT_GT(clearButNear, 100) << "capsules a few centimetres off the ground are clear";
    EXPECT_GT(clear, 5000);
}

// The highest vertex of the triangles Bullet's own pick hands on for the footprint.
btScalar highestTriangle(const TerrainShape& shape, const btVector3& lo, const btVector3& hi) {
    struct Highest final : btTriangleCallback {
        void processTriangle(btVector3* t, int, int) override {
            for (int i = 0; i < 3; ++i)
                top = std::max(top, t[i].y());
        }
        btScalar top = -BT_LARGE_FLOAT;
    } highest;
    // The height range is far beyond the ground, so the choice of triangles rests on x and z
    // alone. If none are handed on, the result stays at -BT_LARGE_FLOAT.
    shape.btHeightfieldTerrainShape::processAllTriangles(&highest, btVector3(lo.x(), -1e6f, lo.z()),
                                                         btVector3(hi.x(), 1e6f, hi.z()));
    return highest.top;
}

TEST(TerrainShape, NoTriangleRisesAboveTheCeilingOverItsFootprint) {
    // 41 × 33 samples a metre apart, scaled by 2 across and 1.5 up: rolling ground with a tall spike, and
    // a second on a corner shared by four blocks of cells.
    const int columns = 41, rows = 33;
    std::vector<float> heights(static_cast<size_t>(columns * rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
            heights[static_cast<size_t>(z * columns + x)] =
                std::sin(0.3f * static_cast<float>(x)) * 2 + std::cos(0.2f * static_cast<float>(z)) +
                (x == 30 && z == 5 ? 20.0f : 0.0f) + (x == 16 && z == 8 ? 15.0f : 0.0f);
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    TerrainShape shape(columns, rows, heights.data(), *lo, *hi);
    shape.setLocalScaling(btVector3(2, 1.5f, 2));
    struct Case {
        const char* what;
        btVector3 lo, hi;
    };
    // The 40 × 32 cells, 2 wide, span ±40 in x and ±32 in z. The second spike, sample (16, 8), is
    // at ((16 - 20) · 2, (8 - 16) · 2) = (-8, -16). The last two footprints stop half a unit short
    // of it on opposite sides, yet the cells they lie in both have it as a corner, so blocks must
    // count the samples on their shared borders.
    const Case cases[] = {
        {"a crate's footprint", {-3, 0, -2}, {-2, 0, -1}},
        {"on a block's edge", {-24.5f, 0, -16}, {-23.5f, 0, -15}},
        {"beside the spike", {18, 0, -24}, {19, 0, -23}},
        {"over the spike", {19.5f, 0, -22.5f}, {20.5f, 0, -21.5f}},
        {"wider than a block", {-30, 0, -10}, {10, 0, 12}},
        {"the whole grid", {-100, 0, -100}, {100, 0, 100}},
        {"reaching over the edge", {38, 0, 30}, {45, 0, 40}},
        {"the cell before the shared corner", {-9.5f, 0, -17.5f}, {-8.5f, 0, -16.5f}},
        {"the cell after the shared corner", {-7.5f, 0, -15.5f}, {-6.5f, 0, -14.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const btScalar ceiling = shape.ceilingOver(c.lo, c.hi), highest = highestTriangle(shape, c.lo, c.hi);
        // The ceiling may be too high but must not be too low, since a triangle above it would
        // break the promise the test is named after.
        EXPECT_GE(ceiling, highest);
        // From blocks of cells, so no higher than the highest block under it.
        EXPECT_LE(ceiling, highestTriangle(shape, c.lo - btVector3(20, 0, 20), c.hi + btVector3(20, 0, 20)));
    }
    // The grid ends at x = 40, so a footprint from 50 to 60 has no ground under it, and the
    // ceiling is the lowest value instead of a height.
    EXPECT_EQ(shape.ceilingOver(btVector3(50, 0, 0), btVector3(60, 0, 1)), -BT_LARGE_FLOAT) << "beside the grid";
    // The spike (sample 30, 5 at (20, -22)) lifts the ceiling over its own block only.
    EXPECT_GT(shape.ceilingOver(btVector3(19.5f, 0, -22.5f), btVector3(20.5f, 0, -21.5f)),
              shape.ceilingOver(btVector3(-30, 0, 20), btVector3(-29, 0, 21)) + 20);
}

} // namespace
