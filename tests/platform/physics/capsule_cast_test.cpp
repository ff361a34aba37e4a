/*
 * Checks the exact triangle cast, castSegmentAtTriangle, and the terrain sweep built for rounded
 * shapes against independent answers. Spheres and capsules are passed as a segment plus a radius,
 * a sphere being a segment of zero length. A fixed table of cases is compared with Bullet's own
 * triangle cast, random triangles with a finely sampled motion, and sweeps over a height field
 * with Bullet's height field shape. Another test compares the cast with itself when it is given a
 * fraction from which hits may be ignored. The random tests use fixed seeds and end by counting
 * how often each situation came up, so they cannot pass by missing everything.
 */
#include "platform/physics/capsule_cast.h"
#include "platform/physics/terrain_shape.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace platform::physics;
using glm::dvec3;

// Bullet's own cast of a convex shape at one triangle, recording what it reports.
struct BulletTriangleCast final : btTriangleConvexcastCallback {
    // The triangle's transform is the identity and the shape never rotates, so the normal and
    // point Bullet reports are already in the coordinates the exact cast uses.
    BulletTriangleCast(const btConvexShape& shape, const btVector3& from, const btVector3& to, btScalar margin)
        : btTriangleConvexcastCallback(&shape, btTransform(btQuaternion::getIdentity(), from),
                                       btTransform(btQuaternion::getIdentity(), to), btTransform::getIdentity(),
                                       margin) {}
    btScalar reportHit(const btVector3& n, const btVector3& p, btScalar f, int, int) override {
        hit = true;
        normal = n;
        point = p;
        fraction = f;
        return f;
    }
    // Bullet calls reportHit for a hit and stays silent on a miss, so these starting values are
    // what a miss looks like.
    bool hit = false;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    btScalar fraction = 1;
};

// Narrows to Bullet's scalar type. In a single-precision build Bullet therefore sees rounded
// inputs while the exact cast gets the doubles, one more reason to compare with tolerances.
btVector3 bt(const dvec3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}
dvec3 dv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

TEST(CapsuleCast, AgreesWithBulletsCastOnATableOfTrianglesAndMotions) {
    const dvec3 flat[3] = {{-2, 0, -2}, {2, 0, -2}, {0, 0, 3}};
    const dvec3 slope[3] = {{-2, -1, -2}, {2, 1, -2}, {0, 0.5, 3}};
    const dvec3 small[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const dvec3 wall[3] = {{1, -2, -2}, {1, 2, -2}, {1, 0, 3}};
    struct Case {
        const char* what;
        const dvec3 (&triangle)[3];
        // Half the length of the capsule's inner segment, without the caps: 0.5 with radius 0.5
        // makes a capsule 2 high.
        double halfHeight; // 0: a sphere
        dvec3 from, motion;
        bool lineContact = false; // touching along a line, where any of its points is the contact point
    };
    // Worked example: the first sphere starts at y = 2 and touches the face at y = 0.5, so it
    // stops at fraction 1.5 / 3 = 0.5. The second ends at y = 0.6, still 0.1 too high. The near
    // misses are tight too: the sphere just out of reach passes the edge at sqrt(0.3² + 0.41²) ≈
    // 0.508, the grazing one at about 0.5005.
    const Case cases[] = {
        {"a sphere falls on a face", flat, 0, {0.3, 2, 0.1}, {0, -3, 0}},
        {"a sphere falls short of a face", flat, 0, {0.3, 2, 0.1}, {0, -1.4, 0}},
        {"a sphere slides along a face it touches", flat, 0, {0, 0.5005, 0}, {1, 0, 0.5}},
        {"a sphere moves along a face above it", flat, 0, {0, 1, 0}, {1, 0, 0}},
        {"a sphere touching a face moves into it", flat, 0, {0, 0.5005, 0}, {0, -1, 0}},
        {"a sphere sunk into a face moves deeper", flat, 0, {0, 0.3, 0}, {0.2, -1, 0}},
        {"a sphere sunk into a face moves out", flat, 0, {0, 0.3, 0}, {0, 1, 0}},
        {"a sphere moves slantwise onto a slope", slope, 0, {-0.5, 2, 0}, {1.5, -2, 0.5}},
        {"a sphere meets an edge side on", small, 0, {-2, 0.2, 0.5}, {3, 0, 0}},
        {"a sphere meets a corner", small, 0, {3, 0.1, -0.1}, {-3, 0, 0}},
        {"a sphere passes an edge just out of reach", small, 0, {-2, 0.3, -0.41}, {4, 0, 0}},
        {"a sphere grazes an edge within touching distance", small, 0, {-1, 0.3, -0.4006}, {3, 0, 0}},
        {"a sphere passes far from a triangle", small, 0, {-2, 3, -2}, {4, 0, 0}},
        {"a sphere moves away from a corner it passed", small, 0, {2, 0.1, 0}, {3, 0, 0}},
        {"a capsule falls on a face", flat, 0.5, {0.2, 3, -0.4}, {0, -3, 0}},
        {"a capsule falls on a slope", slope, 0.5, {0.2, 3, 0.4}, {0, -3, 0}},
        {"a capsule walks into a slope", slope, 0.5, {-1.2, 0.95, 0}, {0.6, 0, 0.1}},
        {"a capsule walks into a wall side on", wall, 0.5, {-0.2, 0.3, 0}, {1, 0, 0.2}, true},
        {"a capsule's side meets an edge", small, 0.5, {0.5, 0.3, -1.5}, {0, 0, 1.5}},
        {"a capsule's cap meets a corner from below", small, 0.5, {1.2, -1.5, -0.2}, {0, 1.5, 0}},
        {"a capsule standing on a face walks along it", flat, 0.5, {0, 1.02, 0}, {0.1, 0, 0.1}},
        {"a capsule standing on a face is pressed down", flat, 0.5, {0, 1.0004, 0}, {0, -0.1, 0}},
        {"a capsule drops past a triangle's side", small, 0.5, {2, 3, 0.5}, {0, -6, 0}},
    };
    // Each case runs with a thin and a thick triangle, and the thickness can change the answer: a
    // sphere passing an edge at 0.508 is out of reach at radius 0.5 but within 0.54.
    const btScalar margins[] = {0, 0.04f};
    for (const Case& c : cases)
        for (const btScalar margin : margins) {
            SCOPED_TRACE(std::string(c.what) + (margin > 0 ? ", thick triangle" : ""));
            const btScalar radius = 0.5f;
            btSphereShape sphere(radius);
            // Bullet wants the full distance between the cap centres, hence twice the half height.
            // For a sphere case this capsule is built but not used.
            btCapsuleShape capsule(radius, static_cast<btScalar>(2 * c.halfHeight));
            const btConvexShape& shape = c.halfHeight > 0 ? static_cast<const btConvexShape&>(capsule) : sphere;
            BulletTriangleCast bullet(shape, bt(c.from), bt(c.from + c.motion), margin);
            btVector3 triangle[3] = {bt(c.triangle[0]), bt(c.triangle[1]), bt(c.triangle[2])};
            bullet.processTriangle(triangle, 0, 0);

            // Bullet's capsule stands along y, so its segment runs from half below the centre to
            // half above. The triangle's margin is simply added to the radius, which gives the
            // same contact fraction as thickening the triangle.
            const dvec3 half(0, c.halfHeight, 0);
            const TriangleCast exact =
                castSegmentAtTriangle(c.from - half, c.from + half, radius + margin, c.motion, c.triangle);
            // This must come before the comparison below, which would otherwise count Undecided as
            // a miss and agree with a Bullet miss by accident.
            ASSERT_NE(exact.outcome, TriangleCast::Outcome::Undecided);
            ASSERT_EQ(exact.outcome == TriangleCast::Outcome::Hit, bullet.hit);
            if (!bullet.hit) continue;
            // Bullet stops anywhere within its touching distance of the exact contact: compare how far apart
            // along the normal each leaves the shapes.
            EXPECT_LT(std::fabs((exact.fraction - bullet.fraction) * glm::dot(c.motion, exact.normal)), 2 * kCastTouch);
            // The two normals may differ by about 2.5 degrees at most.
            EXPECT_GT(glm::dot(exact.normal, dv(bullet.normal)), 0.999);
            // The exact cast knows nothing of the margin and gives a point on the bare triangle,
            // so it is moved out along the normal to the thick surface where Bullet reports its
            // point.
            const dvec3 point = exact.point + exact.normal * static_cast<double>(margin);
            if (c.lineContact)
                EXPECT_NEAR(glm::dot(point - dv(bullet.point), exact.normal), 0, 2 * kCastTouch);
            else
                EXPECT_LT(glm::length(point - dv(bullet.point)), 4 * kCastTouch);
        }
}

TEST(CapsuleCast, LeavesASegmentThatMeetsTheTriangleUndecided) {
    const dvec3 small[3] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    const dvec3 needle[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    struct Case {
        const char* what;
        const dvec3 (&triangle)[3];
        dvec3 a, b;
        TriangleCast::Outcome outcome;
    };
    // In the undecided cases the segment touches the triangle, leaving no direction to push along,
    // or the triangle's corners lie on one line. The last case shows that crossing the plane is
    // not enough: the segment passes about 2.12 from the nearest edge, far more than the radius of
    // 0.5 and the short motion can cover.
    const Case cases[] = {
        {"a segment through the triangle", small, {0.2, -1, 0.2}, {0.2, 1, 0.2}, TriangleCast::Outcome::Undecided},
        {"a sphere centred on the triangle", small, {0.2, 0, 0.2}, {0.2, 0, 0.2}, TriangleCast::Outcome::Undecided},
        {"a segment lying on the triangle", small, {0.1, 0, 0.1}, {0.3, 0, 0.3}, TriangleCast::Outcome::Undecided},
        {"a triangle without area", needle, {0.5, 2, 0}, {0.5, 3, 0}, TriangleCast::Outcome::Undecided},
        {"a segment through the plane beside the triangle", small, {2, -1, 2}, {2, 1, 2}, TriangleCast::Outcome::Miss},
    };
    for (const Case& c : cases)
        EXPECT_EQ(castSegmentAtTriangle(c.a, c.b, 0.5, {0.1, -0.2, 0}, c.triangle).outcome, c.outcome) << c.what;
}

// A cast told where the caller's nearest hit is finds every hit before it exactly as without, and leaves out
// only hits at or beyond it: checked on random triangles near capsules and spheres moving every way.
TEST(CapsuleCast, ACastCutShortByANearerHitKeepsEveryHitBeforeIt) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> around(-1.5, 1.5);
    auto point = [&] { return dvec3(around(random), around(random), around(random)); };
    int hits = 0, cut = 0;
    for (int i = 0; i < 4000; ++i) {
        const dvec3 triangle[3] = {point(), point(), point()};
        const double halfHeight = i % 2 ? 0.5 : 0;
        const dvec3 centre = point() * 1.5, half(0, halfHeight, 0);
        const dvec3 motion = point() * 2.0;
        const TriangleCast whole = castSegmentAtTriangle(centre - half, centre + half, 0.54, motion, triangle);
        if (whole.outcome == TriangleCast::Outcome::Hit) ++hits;
        const double fraction = whole.fraction;
        // The neighbouring doubles test the boundary itself: a limit one step above the hit must
        // keep it, while a limit equal to it or one step below may drop it.
        for (const double ignoreFrom :
             {0.0, 0.2, 0.5, 0.8, 1.0, std::nextafter(fraction, 0.0), fraction, std::nextafter(fraction, 2.0)}) {
            const TriangleCast c =
                castSegmentAtTriangle(centre - half, centre + half, 0.54, motion, triangle, ignoreFrom);
            SCOPED_TRACE("case " + std::to_string(i) + ", ignoring from " + std::to_string(ignoreFrom));
            // Dropping a hit at or beyond the limit is allowed, not required. With a hit at 0.6, a
            // limit of 0.5 may give a miss, but a limit of 0.8 must give the hit.
            if (whole.outcome == TriangleCast::Outcome::Hit && fraction >= ignoreFrom &&
                c.outcome == TriangleCast::Outcome::Miss) {
                ++cut;
                continue;
            }
            // Whatever was not cut must match bit for bit, misses and undecided results included,
            // so the limit may not alter the arithmetic of a result that is kept.
            ASSERT_EQ(c.outcome, whole.outcome);
            EXPECT_EQ(c.fraction, whole.fraction);
            EXPECT_EQ(c.normal, whole.normal);
            EXPECT_EQ(c.point, whole.point);
        }
    }
    EXPECT_GT(hits, 400);
    EXPECT_GT(cut, 400);
}

// A cast hits a triangle that the moving segment plainly comes within reach of, and misses one it plainly stays
// clear of, as sampling the motion finely tells; triangles lie all along the motion's line, wholly behind the
// segment, across its way, wholly ahead of it and met on the way, wholly beyond where it ends, and past an end of a
// capsule along its axis.
TEST(CapsuleCast, AgreesWithTheSampledMotionForTrianglesAllAlongTheWay) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    auto point = [&] { return dvec3(unit(random), unit(random), unit(random)); };
    // The sampled answer is trusted only outside a band around the reach: within 0.51 at some
    // sample counts as touched, farther than 0.57 at every sample as clear. Cases in between are
    // not judged.
    constexpr double kReach = 0.54, kBand = 0.03; // the motion moves at most 1.5 cm a sample
    int hits = 0, misses = 0, behind = 0, beyond = 0, metAhead = 0, pastAnEnd = 0;
    for (int i = 0; i < 4000; ++i) {
        const dvec3 half = i % 2 ? dvec3(0, 0.5, 0) : dvec3(0);
        dvec3 motion = point();
        // Gives the motion a length from 0.3 to 3 whatever the random direction's length was.
        motion *= (0.3 + std::fabs(unit(random)) * 2.7) / glm::length(motion);
        // Most capsules go down towards ground below their lower end.
        const bool ground = i % 2 == 1 && i % 3 != 0;
        if (ground) motion.y = -std::fabs(motion.y);
        const double speed = glm::length(motion);
        const dvec3 way = motion / speed;
        // The triangle around a point from well behind the segment to well beyond where it ends.
        const dvec3 at = way * (unit(random) * 2.5 + 0.5 * speed) + point() * 0.7 - dvec3(0, ground ? 1.2 : 0, 0);
        const double size = i % 3 ? 0.3 : 0.9;
        const dvec3 triangle[3] = {at + point() * size, at + point() * size, at + point() * size};
        if (!segmentClearOfTriangle(-half, half, kReach + kBand, triangle)) continue; // starts touching
        bool touched = false, clear = true;
        for (int k = 0; k <= 200; ++k) {
            const dvec3 shift = motion * (k / 200.0);
            touched = touched || !segmentClearOfTriangle(shift - half, shift + half, kReach - kBand, triangle);
            clear = clear && segmentClearOfTriangle(shift - half, shift + half, kReach + kBand, triangle);
        }
        double front = -1e9, rear = 1e9;
        for (const dvec3& corner : triangle) {
            front = std::max(front, glm::dot(corner, way));
            rear = std::min(rear, glm::dot(corner, way));
        }
        // The dot product of the absolute values is how far the segment extends from its centre
        // along the motion. For a capsule moving straight down it is 0.5, so a triangle wholly
        // above y = 0.5 is behind.
        if (front < -glm::dot(glm::abs(half), glm::abs(way))) ++behind;
        // How far the shape must travel before its front could reach the triangle's nearest
        // corner. With that corner 2 along the way and an extent of 0.5, it is 2 - 0.54 - 0.5 =
        // 0.96, and a shorter motion cannot touch.
        const double ahead = rear - kReach - glm::dot(glm::abs(half), glm::abs(way));
        if (ahead > glm::length(motion)) ++beyond;
        if (ahead > 0 && touched) ++metAhead;
        const TriangleCast c = castSegmentAtTriangle(-half, half, kReach, motion, triangle);
        SCOPED_TRACE("case " + std::to_string(i));
        if (touched) {
            ++hits;
            ASSERT_EQ(c.outcome, TriangleCast::Outcome::Hit);
            // It stops where it first comes within reach: touching there, clear of the triangle a little before.
            const dvec3 stop = motion * c.fraction, before = motion * std::max(0.0, c.fraction - kBand / speed);
            // Catches a stop that comes too early, while the check below catches one that comes
            // too late.
            EXPECT_FALSE(segmentClearOfTriangle(stop - half, stop + half, kReach + kBand, triangle));
            // Going back kBand / speed in fraction is 3 cm of travel, for example 0.02 at a length
            // of 1.5. A hit nearer the start has no room for that step.
            if (c.fraction > kBand / speed) {
                EXPECT_TRUE(segmentClearOfTriangle(before - half, before + half, kReach - kBand, triangle));
            }
            double low = 1e9, high = -1e9;
            for (const dvec3& corner : triangle) {
                low = std::min(low, corner.y);
                high = std::max(high, corner.y);
            }
            // Counts triangles wholly below the lowest or above the highest point the segment
            // reaches, so that just an end cap can touch them. Moving down by 1, the lower end
            // gets to -1.5.
            if (half.y > 0 && (high < -half.y + std::min(0.0, motion.y) || low > half.y + std::max(0.0, motion.y)))
                ++pastAnEnd;
        } else if (clear) {
            ++misses;
            EXPECT_EQ(c.outcome, TriangleCast::Outcome::Miss);
        }
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(misses, 300);
    EXPECT_GT(behind, 200);
    EXPECT_GT(beyond, 200);
    EXPECT_GT(metAhead, 100);
    EXPECT_GT(pastAnEnd, 40);
}

// Sweeps of a capsule over a bumpy height field give the same hits through the terrain's exact cast as
// through Bullet's own height field.
TEST(CapsuleCast, TerrainSweepsMatchBulletsHeightField) {
    constexpr int kSide = 12;
    std::vector<float> heights(kSide * kSide);
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x)
            heights[static_cast<size_t>(z * kSide + x)] =
                0.8f * std::sin(0.9f * static_cast<float>(x)) * std::cos(0.7f * static_cast<float>(z)) +
                (x == 6 && z == 6 ? 1.5f : 0.0f);
    // Bullet's height field keeps a pointer to the heights rather than a copy, so the vector must
    // outlive the shapes. Bullet centres the grid on the origin: 12 samples a side span -5.5 to
    // 5.5, which is why 5.5 is added below to get back to grid coordinates.
    TerrainShape exact(kSide, kSide, heights.data(), -3.0f, 3.0f);
    btHeightfieldTerrainShape plain(kSide, kSide, heights.data(), -3.0f, 3.0f, 1, false);
    btCollisionObject exactObject, plainObject;
    exactObject.setCollisionShape(&exact);
    plainObject.setCollisionShape(&plain);

    btCapsuleShape capsule(0.5f, 1.0f);
    btSphereShape sphere(0.5f);
    const btVector3 motions[] = {{0, -0.4f, 0},    {0.3f, 0, 0.1f},  {-0.2f, 0, 0.25f}, {0.15f, 0.3f, 0},
                                 {0, -1.5f, 0.1f}, {0.8f, -0.2f, 0}, {0, 0.4f, 0}};
    int hits = 0, casts = 0;
    for (const btConvexShape* shape :
         {static_cast<const btConvexShape*>(&capsule), static_cast<const btConvexShape*>(&sphere)})
        for (float x = -4.5f; x <= 4.5f; x += 0.37f)
            for (float z = -4.5f; z <= 4.5f; z += 0.53f)
                for (const btVector3& motion : motions) {
                    // Just above the surface, as a standing or walking body is.
                    const float ground = 0.8f * std::sin(0.9f * (x + 5.5f)) * std::cos(0.7f * (z + 5.5f));
                    // Half the shape's total height, 1 for the capsule and 0.5 for the sphere,
                    // plus a gap of 0.05. The ground formula leaves out the spike at grid point
                    // (6, 6), so casts near it can start sunk into the terrain.
                    const btScalar lift = shape == &capsule ? 1.05f : 0.55f;
                    const btTransform from(btQuaternion::getIdentity(), btVector3(x, ground + lift, z));
                    const btTransform to(btQuaternion::getIdentity(), from.getOrigin() + motion);
                    // Each cast needs its own callback, because a closest-hit callback remembers
                    // its best fraction and would cut the second cast short.
                    btCollisionWorld::ClosestConvexResultCallback a(from.getOrigin(), to.getOrigin());
                    btCollisionWorld::ClosestConvexResultCallback b(from.getOrigin(), to.getOrigin());
                    ASSERT_TRUE(exact.sweepRounded(*shape, from, to, exactObject, a));
                    btCollisionWorld::objectQuerySingle(shape, from, to, &plainObject, &plain,
                                                        btTransform::getIdentity(), b, 0);
                    ++casts;
                    SCOPED_TRACE("from " + std::to_string(x) + ", " + std::to_string(z) + " by " +
                                 std::to_string(motion.x()) + ", " + std::to_string(motion.y()) + ", " +
                                 std::to_string(motion.z()));
                    // Bullet's iterative cast stops anywhere within its touching distance of the contact, or
                    // misses a touch at the very end of the motion: compare how far apart along the normal
                    // each leaves the shapes.
                    const btScalar exactStop = a.hasHit() ? a.m_closestHitFraction : 1;
                    const btScalar bulletStop = b.hasHit() ? b.m_closestHitFraction : 1;
                    const btVector3 normal = a.hasHit() ? a.m_hitNormalWorld : b.m_hitNormalWorld;
                    if (a.hasHit() || b.hasHit()) {
                        // For a motion of 0.4 straight down onto flat ground, stops at 0.125 and
                        // 0.126 leave the shapes 0.0004 apart.
                        EXPECT_LT(std::fabs((exactStop - bulletStop) * motion.dot(normal)), 2 * kCastTouch);
                    }
                    if (a.hasHit() && b.hasHit()) {
                        ++hits;
                        // A fraction of exactly 0 means the shape was already touching at the
                        // start, and both sides must agree on that without tolerance.
                        EXPECT_EQ(a.m_closestHitFraction == 0, b.m_closestHitFraction == 0);
                    }
                }
    EXPECT_GT(hits, casts / 3);
}

} // namespace
