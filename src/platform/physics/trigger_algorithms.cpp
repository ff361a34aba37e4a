/*
 * Finds contacts for pairs with a trigger by measuring one distance per pair instead of building a
 * full set of contact points. A processCollision method puts its two shapes into a common frame,
 * gets a distance and a normal from boxGap, segmentBoxDistance or the triangle tests of the
 * terrain, and passes them to report. report is where the pair's manifold is changed: it holds one
 * point while the distance is under the breaking distance and is emptied otherwise. The manifold
 * is taken from the dispatcher on construction and given back on destruction.
 */
#include "platform/physics/trigger_algorithms.h"

#include "platform/physics/bullet_util.h"
#include "platform/physics/terrain_shape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace platform::physics {

// Separating axis test over the 3 face axes of each box and the 9 crosses of their edges. The
// largest gap wins; it is negative when the boxes overlap, and its axis is then the one of least
// penetration. For boxes of half extent 1, aligned and 3 apart along x, the gap is 3 - 1 - 1 = 1.
// Where corners or edges face each other the gap can be less than the true distance: at an offset
// of (3, 3, 0) it is still 1, while the boxes are about 1.41 apart.
btScalar boxGap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB,
                btVector3& axis) {
    // In a's frame: r[i][j] is a's axis i against b's axis j, t the centre of a seen from b's.
    const btMatrix3x3& ba = a.getBasis();
    const btMatrix3x3& bb = b.getBasis();
    const btVector3 between = a.getOrigin() - b.getOrigin();
    btScalar r[3][3], absR[3][3], t[3];
    for (int i = 0; i < 3; ++i) {
        const btVector3 ai = ba.getColumn(i);
        t[i] = between.dot(ai);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ai.dot(bb.getColumn(j));
            absR[i][j] = btFabs(r[i][j]);
        }
    }
    btScalar best = -BT_LARGE_FLOAT;
    btVector3 bestAxis(0, 1, 0);
    btScalar bestSide = 1;
    // Strictly greater, so on a tie the earlier axis stays and face axes win over edge axes.
    auto consider = [&](btScalar gap, const btVector3& unit, btScalar side) {
        if (gap > best) best = gap, bestAxis = unit, bestSide = side;
    };
    for (int i = 0; i < 3; ++i)
        consider(btFabs(t[i]) - halfA[i] - (halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2]),
                 ba.getColumn(i), t[i]);
    for (int j = 0; j < 3; ++j) {
        // The offset between the centres along b's axis j, put together from its parts along a's
        // axes.
        const btScalar tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        consider(btFabs(tj) - halfB[j] - (halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j]),
                 bb.getColumn(j), tj);
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is the cosine between two unit axes, so this is the sine, the length of
            // their cross product. The max keeps rounding slightly above 1 from giving the root a
            // negative number.
            const btScalar length = btSqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (length < btScalar(1e-5)) continue; // parallel edges: the face axes decide
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar side = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const btScalar reach =
                halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j] + halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
            // side and reach are both scaled by the length of the cross product; dividing makes
            // the gap a real distance, comparable with those of the face axes.
            const btScalar gap = (btFabs(side) - reach) / length;
            // Compared here first so that the cross product is worked out only for an axis that
            // wins.
            if (gap > best) consider(gap, ba.getColumn(i).cross(bb.getColumn(j)) / length, side);
        }
    }
    // The sign of the centre offset turns the axis to point from b towards a, as a normal on b
    // does.
    axis = bestSide < 0 ? -bestAxis : bestAxis;
    return best;
}

// Distance from a segment to a box centred on the origin and aligned with the axes; 0 when they
// meet. nearest is the point on the segment, not on the box. With half extents of 1 and a segment
// from (-2, 3, 0) to (2, 3, 0), the cuts are 0, 0.25, 0.75 and 1, the distance is 2 and nearest is
// (-1, 3, 0), the first of the equally near points tried. A segment of no length works too: it is
// one piece without cuts.
btScalar segmentBoxDistance(const btVector3& from, const btVector3& to, const btVector3& half, btVector3& nearest) {
    // Between the points where the segment crosses a face's plane, the squared distance is one quadratic.
    const btVector3 d = to - from;
    btScalar cuts[8] = {0, 1};
    int count = 2;
    for (int k = 0; k < 3; ++k) {
        // A segment parallel to the faces crosses neither plane, and the division below would be
        // by zero.
        if (d[k] == 0) continue;
        for (const btScalar bound : {-half[k], half[k]}) {
            const btScalar t = (bound - from[k]) / d[k];
            if (!(t > 0 && t < 1)) continue;
            // Kept in order as they come: at most six.
            int at = count++;
            // Larger cuts move up one place. As t lies strictly between 0 and 1, the 0 stays first
            // and the 1 last.
            for (; at > 0 && cuts[at - 1] > t; --at)
                cuts[at] = cuts[at - 1];
            cuts[at] = t;
        }
    }
    auto outside = [&](btScalar t) {
        const btVector3 p = from + d * t;
        btVector3 off(0, 0, 0);
        for (int k = 0; k < 3; ++k)
            off[k] = p[k] - std::clamp(p[k], -half[k], half[k]);
        return off;
    };
    btScalar best = BT_LARGE_FLOAT, bestT = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const btScalar lo = cuts[i], hi = cuts[i + 1];
        // The faces the middle of the piece lies beyond hold for the whole piece.
        const btVector3 mid = from + d * ((lo + hi) / 2);
        // On this piece the squared distance is a·t² + 2b·t + c, summed over the axes on which the
        // piece lies outside the box; its lowest point is at t = -b / a.
        btScalar a = 0, b = 0;
        for (int k = 0; k < 3; ++k) {
            const btScalar bound = mid[k] > half[k] ? half[k] : mid[k] < -half[k] ? -half[k] : mid[k];
            if (bound == mid[k]) continue;
            a += d[k] * d[k];
            b += d[k] * (from[k] - bound);
        }
        // The lowest point may fall outside the piece, hence the clamp. With a at 0 the distance
        // is the same along the whole piece, so its start will do.
        const btScalar t = a > 0 ? std::clamp(-b / a, lo, hi) : lo;
        const btScalar distance2 = outside(t).length2();
        if (distance2 < best) best = distance2, bestT = t;
    }
    nearest = from + d * bestT;
    return btSqrt(best);
}

TriggerAlgorithm::TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                   const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b) {
    // One manifold serves the pair for as long as this object lives; its body order is fixed here,
    // which report has to allow for.
    m_manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

TriggerAlgorithm::~TriggerAlgorithm() {
    if (m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void TriggerAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (m_manifold) manifolds.push_back(m_manifold);
}

btScalar TriggerAlgorithm::breakingDistance() const { return m_manifold->getContactBreakingThreshold(); }

// True when at least one of the two objects has no contact response.
bool TriggerAlgorithm::involvesTrigger(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    return !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
}

// normalOnB points from b towards a, and pointOnB + normalOnB * distance is the matching point on
// a. A distance equal to the breaking distance already clears the pair, which the terrain test
// uses to say "out of reach".
void TriggerAlgorithm::report(const btCollisionObjectWrapper* a, btManifoldResult* result, btScalar distance,
                              const btVector3& normalOnB, const btVector3& pointOnB) {
    // Like Bullet's own tests: a point while within the breaking distance, which a pair needs to
    // last, though it touches only within the touch distance.
    if (distance >= breakingDistance()) {
        m_manifold->clearManifold();
        return;
    }
    if (m_manifold->getNumContacts() == 1) {
        // Still within reach: the point is updated in place rather than replaced.
        const bool swapped = m_manifold->getBody0() != a->getCollisionObject();
        // When the manifold holds the bodies the other way round, the normal flips and the point
        // on a becomes the one on its body 1; adding normal * distance below then leads back to
        // pointOnB.
        const btVector3 normal = swapped ? -normalOnB : normalOnB;
        const btVector3 onB = swapped ? pointOnB + normalOnB * distance : pointOnB;
        // Only positions, normal and distance are written, so whatever else the point carries
        // lasts from step to step.
        btManifoldPoint& point = m_manifold->getContactPoint(0);
        point.m_positionWorldOnB = onB;
        point.m_positionWorldOnA = onB + normal * distance;
        point.m_normalWorldOnB = normal;
        point.m_distance1 = distance;
        return;
    }
    m_manifold->clearManifold();
    // addContactPoint writes into the manifold set on the result, so this has to come first.
    result->setPersistentManifold(m_manifold);
    result->addContactPoint(normalOnB, pointOnB, distance);
}

void TriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    // The casts are unchecked: this algorithm may be given only pairs of boxes.
    const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
    const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
    btVector3 axis(0, 1, 0);
    const btScalar gap = boxGap(a->getWorldTransform(), boxA->getHalfExtentsWithMargin(), b->getWorldTransform(),
                                boxB->getHalfExtentsWithMargin(), axis);
    // The point handed on is b's centre, not a place on its surface; gap and axis are what is
    // measured.
    report(a, result, gap, axis, b->getWorldTransform().getOrigin());
}

// Takes a box and a sphere or capsule in either order. The round shape is treated as a core
// segment thickened by its radius, a sphere's core being a single point, so one segment test
// covers both.
void TriggerRoundBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                const btDispatcherInfo&, btManifoldResult* result) {
    const bool boxIsA = a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* boxSide = boxIsA ? a : b;
    const btCollisionObjectWrapper* roundSide = boxIsA ? b : a;
    const btCollisionShape* round = roundSide->getCollisionShape();
    btScalar radius = 0;
    btVector3 core(0, 0, 0); // half the core segment, in the round shape's frame
    if (round->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(round);
        radius = capsule->getRadius();
        core[capsule->getUpAxis()] = capsule->getHalfHeight();
    } else {
        radius = static_cast<const btSphereShape*>(round)->getRadius();
    }
    const btTransform& boxPose = boxSide->getWorldTransform();
    // segmentBoxDistance expects the box at the origin, so the core is brought into the box's
    // frame.
    const btTransform boxFromRound = boxPose.inverseTimes(roundSide->getWorldTransform());
    const btVector3 half = static_cast<const btBoxShape*>(boxSide->getCollisionShape())->getHalfExtentsWithMargin();
    btVector3 nearest;
    const btScalar apart = segmentBoxDistance(boxFromRound(-core), boxFromRound(core), half, nearest);
    const btVector3 onBox(std::clamp(nearest.x(), -half.x(), half.x()), std::clamp(nearest.y(), -half.y(), half.y()),
                          std::clamp(nearest.z(), -half.z(), half.z()));
    // From the box towards the round shape; up the box when its core reaches inside.
    const btVector3 out = boxPose.getBasis() * (apart > 0 ? (nearest - onBox) / apart : btVector3(0, 1, 0));
    // A core 1.5 away with radius 0.5 gives 1; a core reaching into the box gives -radius, however
    // deep it lies.
    const btScalar distance = apart - radius;
    // The normal has to point from b to a and the point has to lie on b. With the box as a, that
    // is -out and the round shape's surface; otherwise it is out and the box's surface.
    if (boxIsA)
        report(a, result, distance, -out, boxPose(nearest) - out * radius);
    else
        report(a, result, distance, out, boxPose(onBox));
}

namespace {

// Stops testing once one triangle touches the box; triangles come in the terrain's own frame.
struct TouchesBox final : btTriangleCallback {
    // touch and keep are slacks round the box. keep should be the larger, since touch is tried
    // only on triangles that pass keep.
    TouchesBox(const btTransform& boxFromTerrain, const btVector3& half, btScalar touch, btScalar keep)
        : m_boxFromTerrain(boxFromTerrain), m_half(half), m_touch(touch), m_keep(keep) {}
    void processTriangle(btVector3* triangle, int, int) override {
        // The terrain's listing cannot be stopped from here, so the remaining triangles are merely
        // passed over.
        if (touching) return;
        // In the box's frame its sides line up with the axes, so the test fits the turned box
        // itself rather than its looser bounds in the terrain.
        const btVector3 inBox[3] = {m_boxFromTerrain(triangle[0]), m_boxFromTerrain(triangle[1]),
                                    m_boxFromTerrain(triangle[2])};
        if (!triangleNearBox(inBox, -m_half, m_half, m_keep)) return;
        near = true;
        touching = triangleNearBox(inBox, -m_half, m_half, m_touch);
    }
    bool near = false, touching = false;
    btTransform m_boxFromTerrain;
    btVector3 m_half;
    btScalar m_touch, m_keep;
};

} // namespace

void TriggerTerrainAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    const bool boxIsA = a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* boxSide = boxIsA ? a : b;
    const btCollisionObjectWrapper* terrainSide = boxIsA ? b : a;
    const auto* box = static_cast<const btBoxShape*>(boxSide->getCollisionShape());
    // Every height field in the world is a TerrainShape.
    const auto* terrain = static_cast<const TerrainShape*>(terrainSide->getCollisionShape());
    const btTransform terrainFromBox = terrainSide->getWorldTransform().inverseTimes(boxSide->getWorldTransform());
    // Bullet counts a triangle's margin as part of it.
    const btScalar margin = terrain->getMargin();
    const btScalar breaking = breakingDistance();
    // The margin is added to both slacks because the triangles arrive as bare, thin ones.
    TouchesBox test(terrainFromBox.inverse(), box->getHalfExtentsWithMargin(), margin + kTouchDistance,
                    margin + breaking);
    btVector3 lo, hi;
    box->getAabb(terrainFromBox, lo, hi);
    const btVector3 reach(margin + breaking, margin + breaking, margin + breaking);
    // A box floating clear of every triangle under it: the triangles are tested against the box grown
    // by the reach along its own axes, which lies within its bounds grown by twice the reach.
    if (lo.y() - 2 * reach.y() > terrain->ceilingOver(lo - reach, hi + reach)) {
        // The breaking distance makes report empty the manifold, and the triangles need not be
        // listed at all.
        report(a, result, breaking, btVector3(0, 1, 0), boxSide->getWorldTransform().getOrigin());
        return;
    }
    terrain->processAllTriangles(&test, lo - reach, hi + reach);
    // Reported as resting on the terrain: its up through the box's centre.
    const btVector3 up = terrainSide->getWorldTransform().getBasis().getColumn(1);
    // With a breaking distance of 0.02, touching reports 0, near reports 0.01, which keeps the
    // point alive, and beyond reports 0.02, which clears it.
    const btScalar distance = test.touching ? 0 : test.near ? breaking * btScalar(0.5) : breaking;
    // The terrain's up points from terrain to box, so it is turned round when the box is b.
    report(a, result, distance, boxIsA ? up : -up, boxSide->getWorldTransform().getOrigin());
}

} // namespace platform::physics
