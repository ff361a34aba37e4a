#pragma once
// The pair test of two boxes when either is a trigger (private to the physics folder).

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

namespace platform::physics {

/// The largest gap between two boxes along their fifteen separating axes: at most their distance, and
/// negative exactly when they overlap. `axis` is the unit axis it was found on, pointing from b to a.
btScalar boxGap(const btTransform& a, const btVector3& halfA, const btTransform& b, const btVector3& halfB,
                btVector3& axis);

/// A trigger only needs to know whether the boxes touch, not where: one separating-axis test instead of
/// Bullet's contact clipping, which a crate bobbing in a sea-wide trigger paid every step.
class TriggerBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                        const btCollisionObjectWrapper* b);
    ~TriggerBoxAlgorithm() override;
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// Box pairs with a trigger get this test; every other box pair keeps `contacts`.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* contacts) : m_contacts(contacts) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
        btCollisionAlgorithmCreateFunc* m_contacts;
    };

private:
    btPersistentManifold* m_manifold = nullptr;
};

} // namespace platform::physics
