// Collide-and-slide for the character capsule. A move is split into an optional step up, the
// horizontal part (sliding along what it meets), and the vertical part; each part is a series of
// convex sweeps (Bullet's, or the terrain's exact cast) that stop `skinWidth` short of the surface hit.

#include "platform/physics/character_controller.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_filter.h"
#include "platform/physics/terrain_shape.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {

struct CharacterController::Sweep {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{0};
    Vec3 point{0};
    Collider* collider = nullptr;
};

struct CharacterController::Pass {
    int flags = 0;
    bool groundWalkable = false; ///< a walkable surface was met below
    bool groundSteep = false;    ///< only steep surfaces were met below
    bool ledgeStop = false;      ///< a step's way down: stop on a ledge whose top is walkable
    float ledgeTopLimit = 0;     ///< highest ledge top a step may reach [Units: world units]
    std::vector<ControllerColliderHit> hits;
};

namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;
// Beyond Bullet's closest-point error: a capsule this much clearer than touching has no contact depth.
constexpr btScalar kClearance = 1e-3f;

bool sameHierarchy(const GameObject& self, const GameObject& other) {
    for (const GameObject* o = &other; o; o = o->parent())
        if (o == &self) return true;
    return false;
}

// What a move can bump into: solid, enabled colliders outside the controller's own object tree.
bool blocksMove(const btBroadphaseProxy* proxy, const btCollisionObject* self, const GameObject& owner) {
    if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == self) return false;
    Collider* c = QueryFilter{kAllLayers, QueryTriggers::Ignore}.accept(proxy);
    return c && !sameHierarchy(owner, c->gameObject());
}

struct NearbyCallback final : btBroadphaseAabbCallback {
    NearbyCallback(const btCollisionObject* self, const GameObject& owner) : m_self(self), m_owner(owner) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (blocksMove(proxy, m_self, m_owner)) found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    const btCollisionObject* m_self;
    const GameObject& m_owner;
    std::vector<btCollisionObject*> found;
};

// Sweeps hit what blocks a move when moving into it.
struct MoveCallback final : btCollisionWorld::ClosestConvexResultCallback {
    MoveCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), m_dir((to - from).normalized()) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move along or away from do not stop the sweep.
        if (n.dot(m_dir) >= -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    btVector3 m_dir;
};

// Every height field here is a TerrainShape. Bullet's contact with one solves each triangle near the capsule;
// farther than the capsule's radius and the triangles' margin from all of them, it finds no depth.
bool clearOfTerrain(const btCollisionObject& self, const btCollisionObject& other) {
    if (other.getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return false;
    const auto& terrain = static_cast<const TerrainShape&>(*other.getCollisionShape());
    const auto& capsule = static_cast<const btCapsuleShape&>(*self.getCollisionShape());
    const btTransform& pose = self.getWorldTransform();
    const btVector3 half = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    const btTransform toLocal = other.getWorldTransform().inverse();
    return terrain.clearOf(toLocal * (pose.getOrigin() - half), toLocal * (pose.getOrigin() + half),
                           capsule.getRadius() + terrain.getMargin() + kClearance);
}

// The deepest contact of the capsule (the first object) with the objects it is tested against.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    explicit PenetrationCallback(const btCollisionObject* self) : m_self(self) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        // The normal points from the second object towards the first.
        const Vec3 n = fromBt(cp.m_normalWorldOnB) * (w0->getCollisionObject() == m_self ? 1.0f : -1.0f);
        if (depth > deepest) {
            deepest = depth;
            push = n * depth;
        }
        return 0;
    }
    const btCollisionObject* m_self;
    float deepest = 0;
    Vec3 push{0};
};

} // namespace

CollisionFlags contactSide(Vec3 normal) {
    // A wall met where the capsule's side starts gives a point level with the lower cap's centre, so the
    // point cannot tell a wall from the floor; the normal can. A few degrees off level is still a wall.
    constexpr float kLevel = 0.05f;
    if (normal.y > kLevel) return kCollisionBelow;
    if (normal.y < -kLevel) return kCollisionAbove;
    return kCollisionSides;
}

void CharacterController::describe(Descriptor<CharacterController>& d) {
    d.base<Collider>()
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("center", &CharacterController::center)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth)
        .property("isGrounded", &CharacterController::isGrounded)
        .property("velocity", &CharacterController::velocity)
        .property("collisionFlags", &CharacterController::collisionFlags)
        .method("Move", &CharacterController::Move);
}

float CharacterController::scaledRadius() const {
    const Vec3 s = transform().lossyScale();
    return std::max(1e-3f, std::abs(radius) * std::max(std::abs(s.x), std::abs(s.z)));
}

float CharacterController::scaledHalfSegment() const {
    const float h = std::abs(height) * std::abs(transform().lossyScale().y);
    return std::max(0.0f, h * 0.5f - scaledRadius());
}

ShapeBuild CharacterController::buildShape(Vec3 scale) {
    ShapeBuild b;
    b.shape = std::make_unique<btCapsuleShape>(scaledRadius(), 2 * scaledHalfSegment());
    b.offset = center * scale;
    return b;
}

uint64_t CharacterController::shapeSignature() const {
    const float values[4] = {radius, height, center.x, center.y + center.z * 3.1f};
    return hashBytes(values, sizeof(values));
}

void CharacterController::appendTriangles(TriangleSoup& out) const {
    const Vec3 c = transform().position() + center * transform().lossyScale();
    Mat4 m(1);
    m[3] = Vec4(c, 1);
    out.addBox(m, Vec3(scaledRadius(), scaledHalfSegment() + scaledRadius(), scaledRadius()));
}

CharacterController::Nearby CharacterController::nearby(Vec3 centre, float reach) const {
    btVector3 lo, hi;
    m_shape->getAabb(btTransform(btQuaternion::getIdentity(), toBt(centre)), lo, hi);
    const btVector3 grow(reach, reach, reach);
    NearbyCallback cb(m_object, gameObject());
    m_world->bulletWorld().getBroadphase()->aabbTest(lo - grow, hi + grow, cb);
    return std::move(cb.found);
}

CharacterController::Sweep CharacterController::sweep(const Nearby& nearby, Vec3 from, Vec3 to) const {
    Sweep s;
    const auto* shape = static_cast<const btConvexShape*>(m_shape.get());
    const btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
    MoveCallback cb(a.getOrigin(), b.getOrigin());
    btVector3 shapeLo, shapeHi;
    shape->getAabb(btTransform::getIdentity(), shapeLo, shapeHi);
    // As the world's sweep does, with the objects the move can reach found once for the whole move.
    for (btCollisionObject* object : nearby) {
        if (cb.m_closestHitFraction == 0) break;
        const btBroadphaseProxy& proxy = *object->getBroadphaseHandle();
        btScalar lambda = 1;
        btVector3 normal;
        if (!btRayAabb(a.getOrigin(), b.getOrigin(), proxy.m_aabbMin + shapeLo, proxy.m_aabbMax + shapeHi, lambda,
                       normal))
            continue;
        sweepAt(*shape, a, b, *object, cb);
    }
    if (!cb.hasHit()) return s;
    s.hit = true;
    s.fraction = cb.m_closestHitFraction;
    const btScalar len = cb.m_hitNormalWorld.length();
    s.normal = len > 0 ? fromBt(cb.m_hitNormalWorld / len) : Vec3(0, 1, 0);
    s.point = fromBt(cb.m_hitPointWorld);
    s.collider = PhysicsWorld::colliderOf(cb.m_hitCollisionObject);
    return s;
}

Vec3 CharacterController::slide(const Nearby& nearby, Pass& pass, Vec3 position, Vec3 motion, bool vertical) const {
    const float minWalkY = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const float skin = std::max(1e-4f, skinWidth);
    const Vec3 moveDir = glm::length(motion) > 0 ? glm::normalize(motion) : Vec3(0);
    const float moveLength = glm::length(motion);
    Vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = glm::length(remaining);
        if (len < kMinMove) break;
        const Vec3 dir = remaining / len;
        // The sweep starts a skin behind: one that starts closer to a surface than Bullet's margin can miss it.
        const Sweep s = sweep(nearby, position - dir * skin, position + dir * (len + skin));
        if (!s.hit) {
            position += remaining;
            break;
        }
        const float travel = std::max(0.0f, s.fraction * (len + 2 * skin) - 2 * skin);
        position += dir * travel;
        remaining = dir * (len - travel);

        const CollisionFlags side = contactSide(s.normal);
        pass.flags |= side;
        if (side == kCollisionBelow) {
            if (s.normal.y >= minWalkY)
                pass.groundWalkable = true;
            else
                pass.groundSteep = true;
        }
        if (s.collider) {
            ControllerColliderHit hit;
            hit.collider = s.collider;
            hit.gameObject = &s.collider->gameObject();
            hit.rigidbody = s.collider->attachedRigidbody();
            hit.point = s.point;
            hit.normal = s.normal;
            hit.moveDirection = moveDir;
            hit.moveLength = moveLength;
            pass.hits.push_back(hit);
        }

        Vec3 n = s.normal;
        const bool walkable = n.y >= minWalkY;
        if (vertical && walkable && remaining.y < 0) break; // landed: do not slide down what we stand on
        if (vertical && pass.ledgeStop && remaining.y < 0 && (pass.flags & kCollisionBelow) &&
            walkableLedge(s.point, position, minWalkY, pass.ledgeTopLimit)) {
            // Resting on the rim of a step: the next moves carry the capsule over it.
            pass.groundWalkable = true;
            break;
        }
        if (!vertical && !walkable && n.y > 0) {
            // A steep face is a wall to horizontal moves: slide along it without climbing.
            n.y = 0;
            const float nl = glm::length(n);
            if (nl < 1e-4f) break;
            n /= nl;
        }
        remaining -= n * glm::dot(remaining, n);
    }
    return position;
}

bool CharacterController::walkableLedge(Vec3 point, Vec3 capsuleCentre, float minWalkY, float topLimit) const {
    // The rim's contact normal is tilted; the surface just beyond the rim tells a ledge from a slope.
    Vec3 away(point.x - capsuleCentre.x, 0, point.z - capsuleCentre.z);
    const float len = glm::length(away);
    if (len < 1e-4f || point.y > topLimit) return false;
    away /= len;
    const Vec3 from = point + away * 0.02f + Vec3(0, 0.1f, 0);
    const Vec3 to = from - Vec3(0, 0.2f, 0);
    struct Probe final : btCollisionWorld::ClosestRayResultCallback {
        Probe(const btVector3& a, const btVector3& b, const btCollisionObject* self)
            : ClosestRayResultCallback(a, b), m_self(self) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != m_self && QueryFilter{kAllLayers, QueryTriggers::Ignore}.accept(proxy);
        }
        const btCollisionObject* m_self;
    } probe(toBt(from), toBt(to), m_object);
    m_world->bulletWorld().rayTest(toBt(from), toBt(to), probe);
    if (!probe.hasHit()) return false;
    const btVector3 n = probe.m_hitNormalWorld.normalized();
    return n.y() >= minWalkY && probe.m_hitPointWorld.y() <= topLimit;
}

Vec3 CharacterController::recover(Nearby& near, Vec3 position, float reach) const {
    // Push out of anything that moved into the capsule since the last move. As the world's contact test
    // does, with the objects whose bounds meet the capsule's taken from those the move can reach.
    btCollisionObject& self = *m_object;
    btCollisionWorld& world = m_world->bulletWorld();
    for (int i = 0; i < 4; ++i) {
        self.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
        btVector3 lo, hi;
        m_shape->getAabb(self.getWorldTransform(), lo, hi);
        PenetrationCallback cb(&self);
        for (btCollisionObject* object : near) {
            const btBroadphaseProxy& proxy = *object->getBroadphaseHandle();
            if (TestAabbAgainstAabb2(lo, hi, proxy.m_aabbMin, proxy.m_aabbMax) && !clearOfTerrain(self, *object))
                world.contactPairTest(&self, object, cb);
        }
        if (cb.deepest <= 1e-4f) break;
        position += cb.push;
        near = nearby(position, reach);
    }
    return position;
}

void CharacterController::placeObject(Vec3 capsuleCentre) const {
    const Vec3 offset = center * transform().lossyScale();
    transform().setPosition(capsuleCentre - offset);
    if (m_object) {
        auto [p, q] = shapePose();
        auto& self = const_cast<CharacterController&>(*this);
        self.m_pose = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        m_object->setWorldTransform(toBt(p, q));
        if (m_object->getBroadphaseHandle()) m_world->bulletWorld().updateSingleAabb(m_object);
    }
}

int CharacterController::Move(Vec3 motion) {
    if (!m_world || !queryable() || !m_object || !m_shape || !std::isfinite(motion.x) || !std::isfinite(motion.y) ||
        !std::isfinite(motion.z))
        return kCollisionNone;
    m_world->syncTransforms();
    const Vec3 start = shapePose().first;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(start.z)) return kCollisionNone;
    const Vec3 horizontal(motion.x, 0, motion.z);
    const float up = std::max(0.0f, motion.y), down = std::max(0.0f, -motion.y);
    // Every sweep below starts and ends within this distance of where the move starts, skins included.
    const float skin = std::max(1e-4f, skinWidth);
    const float reach = 2 * std::max(0.0f, stepOffset) + up + down + glm::length(horizontal) + 4 * skin;
    Nearby near = nearby(start, reach);
    const Vec3 from = recover(near, start, reach);

    auto attempt = [&](float stepUp, Pass& pass) {
        Vec3 p = from;
        float raised = 0;
        if (stepUp > 0) {
            Pass ignored;
            const Vec3 q = slide(near, ignored, p, Vec3(0, stepUp, 0), true);
            raised = q.y - p.y;
            p = q;
        }
        if (up > 0) p = slide(near, pass, p, Vec3(0, up, 0), true);
        p = slide(near, pass, p, horizontal, false);
        if (raised + down > 0) {
            pass.ledgeStop = stepUp > 0;
            pass.ledgeTopLimit = from.y - scaledHalfSegment() - scaledRadius() + stepOffset + 0.01f;
            p = slide(near, pass, p, Vec3(0, -(raised + down), 0), true);
        }
        return p;
    };

    Pass pass;
    const bool tryStep = m_grounded && stepOffset > 0 && glm::length(horizontal) > kMinMove;
    Vec3 end = attempt(tryStep ? stepOffset : 0, pass);
    if (tryStep && end.y > from.y + 1e-4f && (!pass.groundWalkable || (pass.flags & kCollisionBelow) == 0)) {
        // Stepping up only counts when it lands on walkable ground; otherwise move without it.
        pass = Pass();
        end = attempt(0, pass);
    }

    placeObject(end);
    m_flags = pass.flags;
    m_grounded = (pass.flags & kCollisionBelow) != 0;
    const float dt = engine().deltaTime();
    m_velocity = dt > 0 ? (end - start) / dt : Vec3(0);

    // Hits go out after the move, so a callback may move or destroy what was hit.
    if (pass.hits.empty()) return m_flags;
    const Ref<Component> self(this);
    std::vector<Ref<Component>> receivers;
    for (const auto& c : gameObject().components())
        if (c->alive()) receivers.emplace_back(c.get());
    for (ControllerColliderHit& hit : pass.hits) {
        hit.controller = this;
        const Ref<Collider> target(hit.collider);
        for (const Ref<Component>& r : receivers)
            if (Component* c = r.get(); c && target && self) c->onControllerColliderHit(hit);
    }
    return m_flags;
}

} // namespace platform::physics
