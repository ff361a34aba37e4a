#pragma once
// Pair tests for triggers, which need to know whether two shapes touch but not where (private to the
// physics folder). Bullet's own contact generation cost a crate bobbing in the sea-wide trigger, a swimmer
// in it, or a shark swimming over a trigger terrain, several microseconds a step.

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

#include <new>

namespace platform::physics {

/// The largest gap between two boxes along their fifteen separating axes: at most their distance, and
/// negative exactly when they overlap. `axis` is the unit axis it was found on, pointing from b to a.
btScalar boxGap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB,
                btVector3& axis);

/// The distance from the segment `from`–`to` to the box of half sizes `half` centred at the origin, with
/// the segment's nearest point; zero when they meet.
btScalar segmentBoxDistance(const btVector3& from, const btVector3& to, const btVector3& half, btVector3& nearest);

/// Keeps one contact point for the pair while the shapes touch, and none otherwise.
class TriggerAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b);
    ~TriggerAlgorithm() override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// Pairs with a trigger get `T`; every other pair keeps `contacts`, Bullet's own.
    template <class T> struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* contacts) : m_contacts(contacts) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override {
            if (!involvesTrigger(a, b)) return m_contacts->CreateCollisionAlgorithm(info, a, b);
            return new (info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(T))) T(info, a, b);
        }
        btCollisionAlgorithmCreateFunc* m_contacts;
    };

protected:
    /// Records the distance of a from b, with a point on b and the normal from b towards a.
    void report(const btCollisionObjectWrapper* a, btManifoldResult* result, btScalar distance,
                const btVector3& normalOnB, const btVector3& pointOnB);
    /// Bullet's distance within which a pair keeps its point.
    btScalar breakingDistance() const;

private:
    static bool involvesTrigger(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b);
    btPersistentManifold* m_manifold = nullptr;
};

/// Two boxes: one separating-axis test instead of Bullet's contact clipping.
class TriggerBoxAlgorithm final : public TriggerAlgorithm {
public:
    using TriggerAlgorithm::TriggerAlgorithm;
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
};

/// A capsule or a sphere and a box: the distance of the shape's core segment from the box, less its radius,
/// instead of a convex solve.
class TriggerRoundBoxAlgorithm final : public TriggerAlgorithm {
public:
    using TriggerAlgorithm::TriggerAlgorithm;
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
};

/// A box and a terrain: the terrain's triangles under the box tested against it by separating axes,
/// stopping at the first that touches, instead of a convex solve for each.
class TriggerTerrainAlgorithm final : public TriggerAlgorithm {
public:
    using TriggerAlgorithm::TriggerAlgorithm;
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
};

} // namespace platform::physics
