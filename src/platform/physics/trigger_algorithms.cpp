#include "platform/physics/trigger_algorithms.h"

#include "platform/physics/bullet_util.h"
#include "platform/physics/terrain_shape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace platform::physics {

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
    auto consider = [&](btScalar gap, const btVector3& unit, btScalar side) {
        if (gap > best) best = gap, bestAxis = unit, bestSide = side;
    };
    for (int i = 0; i < 3; ++i)
        consider(btFabs(t[i]) - halfA[i] - (halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2]),
                 ba.getColumn(i), t[i]);
    for (int j = 0; j < 3; ++j) {
        const btScalar tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        consider(btFabs(tj) - halfB[j] - (halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j]),
                 bb.getColumn(j), tj);
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const btScalar length = btSqrt(std::max(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (length < btScalar(1e-5)) continue; // parallel edges: the face axes decide
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar side = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const btScalar reach =
                halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j] + halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
            const btScalar gap = (btFabs(side) - reach) / length;
            if (gap > best) consider(gap, ba.getColumn(i).cross(bb.getColumn(j)) / length, side);
        }
    }
    axis = bestSide < 0 ? -bestAxis : bestAxis;
    return best;
}

TriggerAlgorithm::TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                   const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b) {
    m_manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

TriggerAlgorithm::~TriggerAlgorithm() {
    if (m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void TriggerAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (m_manifold) manifolds.push_back(m_manifold);
}

btScalar TriggerAlgorithm::breakingDistance() const { return m_manifold->getContactBreakingThreshold(); }

bool TriggerAlgorithm::involvesTrigger(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    return !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
}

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
        const btVector3 normal = swapped ? -normalOnB : normalOnB;
        const btVector3 onB = swapped ? pointOnB + normalOnB * distance : pointOnB;
        btManifoldPoint& point = m_manifold->getContactPoint(0);
        point.m_positionWorldOnB = onB;
        point.m_positionWorldOnA = onB + normal * distance;
        point.m_normalWorldOnB = normal;
        point.m_distance1 = distance;
        return;
    }
    m_manifold->clearManifold();
    result->setPersistentManifold(m_manifold);
    result->addContactPoint(normalOnB, pointOnB, distance);
}

void TriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
    const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
    btVector3 axis(0, 1, 0);
    const btScalar gap = boxGap(a->getWorldTransform(), boxA->getHalfExtentsWithMargin(), b->getWorldTransform(),
                                boxB->getHalfExtentsWithMargin(), axis);
    report(a, result, gap, axis, b->getWorldTransform().getOrigin());
}

namespace {

// Stops testing once one triangle touches the box; triangles come in the terrain's own frame.
struct TouchesBox final : btTriangleCallback {
    TouchesBox(const btTransform& boxFromTerrain, const btVector3& half, btScalar touch, btScalar keep)
        : m_boxFromTerrain(boxFromTerrain), m_half(half), m_touch(touch), m_keep(keep) {}
    void processTriangle(btVector3* triangle, int, int) override {
        if (touching) return;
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
    const auto* terrain = static_cast<const btConcaveShape*>(terrainSide->getCollisionShape());
    const btTransform terrainFromBox = terrainSide->getWorldTransform().inverseTimes(boxSide->getWorldTransform());
    // Bullet counts a triangle's margin as part of it.
    const btScalar margin = terrain->getMargin();
    const btScalar breaking = breakingDistance();
    TouchesBox test(terrainFromBox.inverse(), box->getHalfExtentsWithMargin(), margin + kTouchDistance,
                    margin + breaking);
    btVector3 lo, hi;
    box->getAabb(terrainFromBox, lo, hi);
    const btVector3 reach(margin + breaking, margin + breaking, margin + breaking);
    terrain->processAllTriangles(&test, lo - reach, hi + reach);
    // Reported as resting on the terrain: its up through the box's centre.
    const btVector3 up = terrainSide->getWorldTransform().getBasis().getColumn(1);
    const btScalar distance = test.touching ? 0 : test.near ? breaking * btScalar(0.5) : breaking;
    report(a, result, distance, boxIsA ? up : -up, boxSide->getWorldTransform().getOrigin());
}

} // namespace platform::physics
