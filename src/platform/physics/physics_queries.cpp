// Ray casts, sphere overlaps and sphere casts against the synced Bullet world.

#include "platform/core/game_object.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_filter.h"
#include "platform/physics/ray_box.h"
#include "platform/physics/terrain_shape.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::physics {

namespace {

// Bullet needs finite segments; this is far beyond any island.
constexpr float kMaxQueryDistance = 1e5f;

// A surface exactly at the maximum distance counts as inside it despite rounding.
float withSlack(float d) { return d + 1e-4f + d * 1e-5f; }

// NaN or infinite coordinates would spoil every bounds comparison in the tree walks, so the
// queries refuse them first.
bool usable(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accept(proxy) != nullptr; }
    QueryFilter filter;
};

// Readies a broadphase walk along the segment from `from` to `to` (of some length), as Bullet's queries do.
void aim(btBroadphaseRayCallback& walk, const btVector3& from, const btVector3& to) {
    const btVector3 dir = (to - from).normalized();
    for (int k = 0; k < 3; ++k) {
        // An axis the ray does not move along gets a huge inverse instead of a division by zero.
        walk.m_rayDirectionInverse[k] = dir[k] == 0 ? BT_LARGE_FLOAT : 1 / dir[k];
        walk.m_signs[k] = walk.m_rayDirectionInverse[k] < 0;
    }
    // With `dir` of unit length this is the segment's length, so a hit fraction times it is a
    // distance along the ray.
    walk.m_lambda_max = dir.dot(to - from);
}

// Bullet meets each convex shape on a ray's way by an iterative cast, which stops once within a centimetre
// of it; boxes the ray starts outside are met exactly here, through their faces' slabs.
struct RayCandidates final : btBroadphaseRayCallback {
    RayCandidates(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : m_from(from), m_to(to), m_result(result) {
        aim(*this, from, to);
    }
    // A hit at fraction 0 cannot be beaten, so the remaining candidates are dismissed here.
    // walkNearerThanClosest ignores the returned value and prunes by distance itself.
    bool process(const btBroadphaseProxy* proxy) override {
        if (m_result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!m_result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && meetBox(*object, static_cast<const btBoxShape&>(*shape)))
            return true;
        const btTransform from(btQuaternion::getIdentity(), m_from), to(btQuaternion::getIdentity(), m_to);
        btCollisionWorld::rayTestSingle(from, to, object, shape, object->getWorldTransform(), m_result);
        return true;
    }
    // False when the ray starts inside the box, which Bullet's own test decides.
    bool meetBox(const btCollisionObject& object, const btBoxShape& box) {
        const btTransform& pose = object.getWorldTransform();
        // The margin is part of a Bullet box's size, so these are its full half extents. Both ends
        // of the ray are brought into the box's own frame, where its faces line up with the axes.
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btVector3 p = pose.invXform(m_from), q = pose.invXform(m_to);
        if (btFabs(p.x()) <= half.x() && btFabs(p.y()) <= half.y() && btFabs(p.z()) <= half.z()) return false;
        btVector3 normal;
        const btScalar fraction = segmentEntersBox(p, q, half, normal);
        // Only a strictly nearer entry is reported, so of two equal hits the first one met stays.
        // True is returned either way: the box is settled, and Bullet's cast must not try it
        // again.
        if (fraction < m_result.m_closestHitFraction) {
            // The normal comes back in the box's frame and is turned into world space here; the
            // `true` below tells the callback so.
            btCollisionWorld::LocalRayResult hit(&object, nullptr, pose.getBasis() * normal, fraction);
            m_result.addSingleResult(hit, true);
        }
        return true;
    }
    btVector3 m_from, m_to;
    btCollisionWorld::RayResultCallback& m_result;
};

// Bullet's walk of a broadphase tree along a ray, in its order, but leaving out the nodes the ray enters
// only beyond the closest hit found so far: none of their leaves could give a hit as near.
void walkNearerThanClosest(const btDbvt& tree, RayCandidates& walk, std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return;
    const btVector3 from = walk.m_from;
    // The caller lends the stack so its memory is reused between casts; assign also clears what
    // was left in it.
    stack.assign(1, tree.m_root);
    // The reach is worked out afresh for each node, so a hit in one leaf also prunes nodes already
    // waiting on the stack. On a 10 unit ray with the closest hit at 0.5 it is 10 * (0.5005 +
    // 0.0001) = 5.006.
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        // The fattened bounds and this slack keep every node that could hold a hit at the closest fraction.
        const btScalar reach = walk.m_lambda_max * (walk.m_result.m_closestHitFraction * btScalar(1.001) + 1e-4f);
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar enter = 1;
        if (!btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, enter, 0, reach)) continue;
        if (node->isinternal()) {
            // The stack is last in, first out, so the second child's subtree is walked before the
            // first's.
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            walk.process(static_cast<const btBroadphaseProxy*>(node->data));
        }
    }
}

// The world's sweep of a shape that does not turn, with terrains met by their exact cast (see sweepAt).
struct SweepCandidates final : btBroadphaseRayCallback {
    SweepCandidates(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                    btCollisionWorld::ConvexResultCallback& result)
        : m_shape(shape), m_from(from), m_to(to), m_result(result) {
        aim(*this, from.getOrigin(), to.getOrigin());
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (m_result.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (m_result.needsCollision(object->getBroadphaseHandle())) sweepAt(m_shape, m_from, m_to, *object, m_result);
        return true;
    }
    // The shape and the result are held by reference and must outlive the walk.
    const btConvexShape& m_shape;
    btTransform m_from, m_to;
    btCollisionWorld::ConvexResultCallback& m_result;
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, QueryFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accept(proxy) != nullptr; }
    // The returned fraction is the bound for further hits; handing back the current one unchanged
    // drops this result without shortening the sweep.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Colliders the sphere starts inside are not hits.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    QueryFilter filter;
};

// Gathers the collider of each contact point, so one collider can appear several times;
// overlapSphere removes the repeats.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject* probe, QueryFilter f) : self(probe), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.accept(proxy) != nullptr; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // The distance is positive while the surfaces are apart, so exact touching, at 0, counts
        // as an overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe may arrive as either of the two objects, so the other one is found by
        // comparison.
        const btCollisionObject* other =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        if (Collider* c = PhysicsWorld::colliderOf(other)) found.push_back(c);
        return 0;
    }
    const btCollisionObject* self;
    QueryFilter filter;
    std::vector<Collider*> found;
};

RaycastHit makeHit(const btCollisionObject* object, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit hit;
    hit.point = fromBt(point);
    const btScalar len = normal.length();
    // A zero-length normal cannot be normalized, so straight up stands in for it.
    hit.normal = len > 0 ? fromBt(normal / len) : Vec3(0, 1, 0);
    hit.distance = distance;
    hit.collider = PhysicsWorld::colliderOf(object);
    hit.gameObject = hit.collider ? &hit.collider->gameObject() : nullptr;
    return hit;
}

} // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                QueryTriggers triggers) {
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // The comparisons are negated so that NaN fails them too. An infinite maxDistance passes and
    // is cut to kMaxQueryDistance below, and a zero one is accepted.
    if (!(len > 1e-12f) || !usable(origin) || !usable(direction) || !(maxDistance >= 0)) return std::nullopt;
    // Brings Bullet's poses up to date before the walk; a refused query has already returned
    // without this cost.
    syncTransforms();
    // For a maxDistance of 10 the reach is 10 + 0.0001 + 0.0001 = 10.0002, so a reported distance
    // may exceed the maximum by that sliver.
    const float reach = withSlack(std::min(maxDistance, kMaxQueryDistance));
    const Vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCallback cb(from, to, QueryFilter{layerMask, triggers});
    RayCandidates candidates(from, to, cb);
    auto& tree = static_cast<btDbvtBroadphase&>(*m_broadphase);
    // The broadphase keeps its proxies in two trees. Both walks share one callback, so a hit in
    // the first tree already shortens the walk of the second. The cast above requires m_broadphase
    // to be a btDbvtBroadphase.
    for (const btDbvt& set : tree.m_sets)
        walkNearerThanClosest(set, candidates, m_rayStack);
    if (!cb.hasHit()) return std::nullopt;
    // The fraction is of the lengthened segment, so it is scaled by `reach` and not by
    // maxDistance: 0.5 of 10.0002 gives 5.0001. The length of `direction` plays no part, as `dir`
    // is normalized.
    return makeHit(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * reach);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
    if (!(radius >= 0) || !std::isfinite(radius) || !usable(center)) return {};
    syncTransforms();
    // A zero radius is allowed and becomes a tiny sphere, which makes the query a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe lives on the stack and is not added to the world; contactTest takes it as a
    // visitor.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(&probe, QueryFilter{layerMask, triggers});
    m_world->contactTest(&probe, cb);
    std::vector<Collider*>& out = cb.found;
    // Sorting by serial makes the order of the result independent of Bullet's, and puts repeats
    // side by side, as std::unique needs.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // `out` is a reference into the callback, so without the move the vector would be copied.
    return std::move(out);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   int layerMask, QueryTriggers triggers, const Collider* ignore) {
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Stricter than raycast: a zero maxDistance is refused here, and so is a zero radius.
    if (!(len > 1e-12f) || !usable(origin) || !usable(direction) || !(maxDistance > 0) || !(radius > 0) ||
        !std::isfinite(radius))
        return std::nullopt;
    syncTransforms();
    const float reach = withSlack(std::min(maxDistance, kMaxQueryDistance));
    const Vec3 dir = direction / len;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * reach));
    // Left out here, before Bullet sees it, a collider the sphere starts inside costs no penetration solve.
    SweepCallback cb(from.getOrigin(), to.getOrigin(), QueryFilter{layerMask, triggers, ignore});
    SweepCandidates candidates(sphere, from, to, cb);
    // The sphere's bounds about its own centre widen the broadphase test, so colliders that the
    // centre's path misses but the sphere's side could touch are still found.
    btVector3 lo, hi;
    sphere.getAabb(btTransform::getIdentity(), lo, hi);
    m_world->getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), candidates, lo, hi);
    if (!cb.hasHit()) return std::nullopt;
    // The distance is how far the sphere's centre travels before contact, not how far the hit
    // point lies from `origin`.
    return makeHit(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * reach);
}

Ray screenPointToRay(const CameraView& camera, Vec2 screenPoint, Vec2 screenSize) {
    const Vec3 forward = camera.rotation * kForward;
    // The ray through the middle of the view, returned as it is when the screen has no area and
    // the divisions below would fail.
    Ray ray{camera.position + forward * camera.nearClipPlane, forward};
    if (!(screenSize.x > 0) || !(screenSize.y > 0)) return ray;
    // The field of view is vertical and in degrees; the tangent of its half is half the view's
    // height at depth 1, and the aspect ratio widens that for x.
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float aspect = screenSize.x / screenSize.y;
    // Maps the screen to -1..1 on each axis, with y = 0 at the bottom. On a 1920 by 1080 screen
    // with a 90 degree view, (960, 540) gives (0, 0, 1), and (1920, 1080) gives about (1.78, 1,
    // 1).
    const Vec3 local{(2.0f * screenPoint.x / screenSize.x - 1.0f) * tanHalf * aspect,
                     (2.0f * screenPoint.y / screenSize.y - 1.0f) * tanHalf, 1.0f};
    // `local` has depth 1, so scaling it by the near distance lands on the near plane itself. It
    // must not be normalized first, or rays away from the middle would start short of that plane.
    const Vec3 onNear = camera.rotation * (local * camera.nearClipPlane);
    ray.origin = camera.position + onNear;
    ray.direction = glm::normalize(camera.rotation * local);
    return ray;
}

} // namespace platform::physics
