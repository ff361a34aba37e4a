#include "platform/physics/physics_world.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/collider.h"
#include "platform/physics/dynamics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_algorithms.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace platform::physics {

namespace {

// Per-step factor 1 / (1 + drag·dt) expressed as Bullet's damping, which applies (1 - d)^dt.
float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

std::array<float, 7> packPose(Vec3 p, Quat q) { return {p.x, p.y, p.z, q.x, q.y, q.z, q.w}; }

// Bullet's broadphase must never see a NaN or infinite pose; such a move is ignored.
inline bool finitePose(const std::array<float, 7>& pose) {
    // A value times zero is zero when finite and NaN otherwise, so one sum tells for all of them.
    const auto& v = pose;
    return v[0] * 0.0f + v[1] * 0.0f + v[2] * 0.0f + v[3] * 0.0f + v[4] * 0.0f + v[5] * 0.0f + v[6] * 0.0f == 0;
}

template <class T> bool sameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

Vec3 safeScale(Vec3 s) { return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) ? s : Vec3(1); }

// Pairs of shapes a and b, either way round, with a trigger on either side get `Test`; others keep Bullet's.
template <class Test>
void useForTriggers(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
                    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>>& tests, int a, int b) {
    for (auto [x, y] : {std::pair{a, b}, {b, a}}) {
        tests.push_back(
            std::make_unique<TriggerAlgorithm::CreateFunc<Test>>(config.getCollisionAlgorithmCreateFunc(x, y)));
        dispatcher.registerCollisionCreateFunc(x, y, tests.back().get());
        if (a == b) break;
    }
}

} // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : EngineSystem(engine) {
    m_config = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<btCollisionDispatcher>(m_config.get());
    // Pairs with a trigger: boxes with boxes, capsules, spheres and terrains get tests of their own.
    useForTriggers<TriggerBoxAlgorithm>(*m_dispatcher, *m_config, m_triggerTests, BOX_SHAPE_PROXYTYPE,
                                        BOX_SHAPE_PROXYTYPE);
    useForTriggers<TriggerTerrainAlgorithm>(*m_dispatcher, *m_config, m_triggerTests, BOX_SHAPE_PROXYTYPE,
                                            TERRAIN_SHAPE_PROXYTYPE);
    for (const int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE})
        useForTriggers<TriggerRoundBoxAlgorithm>(*m_dispatcher, *m_config, m_triggerTests, round, BOX_SHAPE_PROXYTYPE);
    auto broadphase = std::make_unique<Broadphase>();
    // A moved object's bounds are kept half its size ahead in the way it moved, so that creatures and
    // crates moving every step rebuild their place in the tree every few dozen steps, not every step.
    broadphase->setVelocityPrediction(1.0f);
    // Each time anything comes to rest, Bullet spends the following steps rebalancing the tree of
    // resting objects a hundredth at a time; one node a step keeps it in shape at a fraction of that.
    broadphase->m_fupdates = 0;
    m_broadphase = std::move(broadphase);
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<DynamicsWorld>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(), m_config.get());
    m_world->setGravity(toBt(m_gravity));
    m_dispatcher->setNearCallback(&PhysicsWorld::testPair);
    m_layerCollisions.fill(~0u);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders and bodies may outlive the system while the engine tears down: cut them loose.
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_inWorld) m_world->removeRigidBody(rb->m_body.get());
        rb->m_inWorld = false;
        rb->m_world = nullptr;
        rb->m_collider = nullptr;
        rb->m_slot = -1;
    }
    for (Collider* c : m_colliders) {
        if (c->m_object && !c->m_body) m_world->removeCollisionObject(c->m_object);
        c->m_object = nullptr;
        c->m_body = nullptr;
        c->m_world = nullptr;
        c->m_registered = false;
        c->m_queryable = false;
        c->m_slot = -1;
        c->m_group = c->m_groupSlot = -1;
        c->m_comparedSlot = -1;
    }
    for (const Ref<Collider>& r : m_pendingRemovals)
        if (Collider* c = r.get()) c->m_world = nullptr;
    for (const Ref<Collider>& r : m_fieldsChanged)
        if (Collider* c = r.get()) c->m_fieldsChanged = false;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

void PhysicsWorld::setGravity(Vec3 g) {
    m_gravity = g;
    m_world->setGravity(toBt(g));
    for (Rigidbody* rb : m_bodies)
        if (rb->m_appliedGravity && rb->m_body) rb->m_body->setGravity(toBt(g));
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!layerInMask(a, kAllLayers) || !layerInMask(b, kAllLayers)) return;
    for (auto [x, y] : {std::pair{a, b}, {b, a}}) {
        uint32_t& row = m_layerCollisions[static_cast<size_t>(x)];
        row = ignore ? row & ~(1u << y) : row | (1u << y);
    }
}

// [SECTION] step

void PhysicsWorld::fixedStep(float dt) {
    if (dt <= 0) return;
    m_stepDt = dt;
    processPendingRemovals();
    reconcile();
    m_syncedEpoch = ~0ull;
    syncTransforms();
    ++m_stepIndex;
    m_world->stepSimulation(dt, 1, dt);
    writeBack();
    gatherContacts();
    std::vector<Event> events;
    events.swap(m_events);
    deliver(events);
}

void PhysicsWorld::processPendingRemovals() {
    std::vector<Ref<Collider>> pending;
    pending.swap(m_pendingRemovals);
    for (const Ref<Collider>& r : pending) {
        Collider* c = r.get();
        if (!c || !c->m_pendingRemoval || !c->m_registered) continue;
        c->m_pendingRemoval = false;
        dropPairsOf(*c, false);
        unregister(*c);
        c->m_ownObject.reset();
        c->m_shape.reset();
    }
}

void PhysicsWorld::reconcileCollider(Collider& c) {
    if (!c.m_registered) return;
    if (c.m_navMeshArea != c.m_appliedNavArea) {
        c.m_appliedNavArea = c.m_navMeshArea;
        ++m_navigationEpoch;
    }
    if (c.shapeSignature() != c.m_appliedSignature) {
        removeFromWorld(c);
        buildShape(c);
        insertCollider(c);
    } else if (c.m_isTrigger != c.m_appliedTrigger) {
        if (c.m_body) {
            applyBodySettings(*c.m_body);
        } else if (c.m_object) {
            removeFromWorld(c);
            insertCollider(c);
        }
    }
}

void PhysicsWorld::reconcile() {
    // Field edits made since the last step: shapes, trigger flags, body settings. Only the colliders
    // told of a change and those compared every step are looked at, in the order of m_colliders, so
    // shapes are rebuilt in the order they were when every collider was looked at.
    m_recent.clear();
    m_recentCompared.clear();
    m_enablesAtStep = m_enables;
    std::vector<Collider*>& visit = m_reconcileScratch;
    visit.assign(m_compared.begin(), m_compared.end());
    for (const Ref<Collider>& r : m_fieldsChanged) {
        Collider* c = r.get();
        if (!c) continue;
        c->m_fieldsChanged = false;
        if (c->m_registered && c->m_comparedSlot < 0) visit.push_back(c);
    }
    m_fieldsChanged.clear();
    std::sort(visit.begin(), visit.end(), [](const Collider* a, const Collider* b) { return a->m_slot < b->m_slot; });
    for (Collider* c : visit) {
        reconcileCollider(*c);
        if (!c->m_shapeError.empty()) {
            log::error(c->m_shapeError);
            c->m_shapeError.clear();
        }
    }
    for (Rigidbody* rb : m_bodies) {
        const bool trigger = rb->m_collider && rb->m_collider->m_isTrigger;
        if (rb->mass != rb->m_appliedMass || rb->drag != rb->m_appliedDrag ||
            rb->angularDrag != rb->m_appliedAngularDrag || rb->useGravity != rb->m_appliedGravity ||
            rb->isKinematic != rb->m_appliedKinematic || rb->freezeRotation != rb->m_appliedFreeze ||
            trigger != rb->m_appliedTrigger)
            applyBodySettings(*rb);
    }
}

void PhysicsWorld::settleRecentColliders() {
    // Colliders enabled since the last step may have had their fields set just after being added. Once
    // looked at, one can differ from its shape again only by an edit in place, if it is compared every
    // step, or through a setter, which lists it in m_fieldsChanged. They are looked at in the order they
    // were enabled, as shapes rebuilt in another order would enter the broadphase in another order.
    if (m_enables == m_enablesAtStep) return;
    std::vector<Collider*>& visit = m_settleScratch;
    visit.clear();
    for (const std::vector<Ref<Collider>>* list : {&m_recent, &m_recentCompared, &m_fieldsChanged})
        for (const Ref<Collider>& r : *list)
            if (Collider* c = r.get(); c && c->m_registered && c->m_enabledAs > m_enablesAtStep) visit.push_back(c);
    m_recent.clear();
    std::sort(visit.begin(), visit.end(),
              [](const Collider* a, const Collider* b) { return a->m_enabledAs < b->m_enabledAs; });
    visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
    for (Collider* c : visit)
        reconcileCollider(*c);
}

void PhysicsWorld::syncTransforms() {
    settleRecentColliders();
    const uint64_t epoch = Transform::changeEpoch();
    if (epoch == m_syncedEpoch) return;
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (m_groups[g].members.empty()) continue;
        const Transform* root = m_groups[g].root.get();
        if (root && root->subtreeChange() <= m_groupsSyncedEpoch) continue;
        // Roots change only with a change of parent somewhere.
        const bool rootsMayDiffer = m_groups[g].parentEpoch != Transform::parentEpoch();
        m_groups[g].parentEpoch = Transform::parentEpoch();
        // Backwards, as a collider now under another root leaves this group by a swap with the last.
        for (size_t i = m_groups[g].members.size(); i-- > 0;) {
            Collider& c = *m_groups[g].members[i];
            if (rootsMayDiffer && &c.transform().root() != root) {
                leaveGroup(c);
                joinGroup(c);
            }
            syncCollider(c);
        }
    }
    if (m_emptiedGroup) dropEmptyGroups();
    m_groupsSyncedEpoch = epoch;
    for (Rigidbody* rb : m_bodies) {
        if (rb->m_collider || !rb->m_inWorld) continue;
        // A body without a collider follows its object directly.
        const Transform& t = rb->transform();
        btTransform pose = toBt(t.position(), t.rotation());
        if (!finitePose(packPose(t.position(), t.rotation()))) continue;
        if (!(pose == rb->m_body->getWorldTransform())) {
            rb->m_body->setWorldTransform(pose);
            rb->m_body->setInterpolationWorldTransform(pose);
        }
    }
    m_syncedEpoch = Transform::changeEpoch();
}

void PhysicsWorld::joinGroup(Collider& c) {
    const Transform* root = &c.transform().root();
    auto it = m_groupOfRoot.find(root);
    // A group whose root was destroyed is not the group of a new root at the same address.
    if (it == m_groupOfRoot.end() || m_groups[static_cast<size_t>(it->second)].root.get() != root) {
        m_groupOfRoot[root] = static_cast<int>(m_groups.size());
        m_groups.push_back({Ref<Transform>(const_cast<Transform*>(root)), {}, Transform::parentEpoch()});
        it = m_groupOfRoot.find(root);
    }
    Group& group = m_groups[static_cast<size_t>(it->second)];
    c.m_group = it->second;
    c.m_groupSlot = static_cast<int>(group.members.size());
    group.members.push_back(&c);
}

void PhysicsWorld::leaveGroup(Collider& c) {
    if (c.m_group < 0) return;
    std::vector<Collider*>& members = m_groups[static_cast<size_t>(c.m_group)].members;
    members[static_cast<size_t>(c.m_groupSlot)] = members.back();
    members[static_cast<size_t>(c.m_groupSlot)]->m_groupSlot = c.m_groupSlot;
    members.pop_back();
    c.m_group = c.m_groupSlot = -1;
    if (members.empty()) m_emptiedGroup = true;
}

void PhysicsWorld::dropEmptyGroups() {
    // Empty groups go between syncs, so that none outlives its root for long; the others keep their order.
    m_emptiedGroup = false;
    const auto first = std::find_if(m_groups.begin(), m_groups.end(), [](const Group& g) { return g.members.empty(); });
    if (first == m_groups.end()) return;
    const auto from = static_cast<size_t>(first - m_groups.begin());
    std::erase_if(m_groups, [](const Group& g) { return g.members.empty(); });
    m_groupOfRoot.clear();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        if (const Transform* root = m_groups[g].root.get()) m_groupOfRoot[root] = static_cast<int>(g);
        if (g < from) continue;
        for (Collider* member : m_groups[g].members)
            member->m_group = static_cast<int>(g);
    }
}

bool PhysicsWorld::syncCollider(Collider& c) {
    if (!c.m_object) return false;
    const Transform& t = c.transform();
    // Nothing on its chain of transforms moved since the last sync: its pose and scale stand.
    if (c.m_syncedEpoch != 0 && t.lastChange() <= c.m_syncedEpoch) return false;
    c.m_syncedEpoch = Transform::changeEpoch();
    const Vec3 scale = safeScale(t.lossyScale());
    if (scale != c.m_appliedScale) {
        removeFromWorld(c);
        buildShape(c);
        insertCollider(c);
        return true;
    }
    auto [p, q] = c.shapePose();
    const auto packed = packPose(p, q);
    if (packed == c.m_pose || !finitePose(packed)) return false;
    c.m_pose = packed;
    Collider::Placed& placed = c.m_placed;
    const std::array<float, 4> rotation{q.x, q.y, q.z, q.w};
    if (!placed.hasBasis || !sameBits(placed.rotation, rotation)) {
        const btMatrix3x3 basis(toBt(q));
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k)
                placed.basis[static_cast<size_t>(r * 4 + k)] = basis[r][k];
        placed.rotation = rotation;
        placed.hasBasis = true;
        placed.extentShape = nullptr;
    }
    // The same bits as toBt(p, q), each row's unused fourth value included.
    btTransform pose;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            pose.getBasis()[r][k] = placed.basis[static_cast<size_t>(r * 4 + k)];
    pose.setOrigin(toBt(p));
    c.m_object->setWorldTransform(pose);
    if (c.m_body && !c.m_body->isKinematic) {
        // Teleported by game code: keep its velocity, wake it.
        c.m_body->m_body->setInterpolationWorldTransform(pose);
        c.m_body->m_body->activate(true);
    }
    if (c.m_object->getBroadphaseHandle()) placeBounds(c, pose);
    return true;
}

void PhysicsWorld::placeBounds(Collider& c, const btTransform& pose) {
    btCollisionObject& object = *c.m_object;
    const btCollisionShape& shape = *object.getCollisionShape();
    const int type = shape.getShapeType();
    // A body the step moves also spans its pose at the step's start; other shapes' bounds are Bullet's to make.
    if (!object.isStaticOrKinematicObject() ||
        (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)) {
        m_world->updateSingleAabb(&object);
        return;
    }
    Collider::Placed& placed = c.m_placed;
    if (placed.extentShape != &shape) {
        // Placed at the origin, such a shape's bounds reach exactly its size either way.
        btVector3 low, high;
        shape.getAabb(btTransform(pose.getBasis(), btVector3(0, 0, 0)), low, high);
        placed.extent = {high.x(), high.y(), high.z(), high.w()};
        placed.extentShape = &shape;
    }
    btVector3 extent(placed.extent[0], placed.extent[1], placed.extent[2]);
    extent.setW(placed.extent[3]);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 low = pose.getOrigin() - extent, high = pose.getOrigin() + extent;
    low -= threshold;
    high += threshold;
    // Bullet takes a moving object this large for a fault and stops simulating it; that stays its to do.
    if (!object.isStaticObject() && !((high - low).length2() < btScalar(1e12))) {
        m_world->updateSingleAabb(&object);
        return;
    }
    m_broadphase->setAabb(object.getBroadphaseHandle(), low, high, m_world->getDispatcher());
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* rb : m_bodies) {
        if (!rb->m_inWorld || rb->m_appliedKinematic) continue;
        btRigidBody& body = *rb->m_body;
        if (!body.isActive()) continue;
        const btTransform& pose = body.getWorldTransform();
        const Quat q = fromBt(pose.getRotation());
        Vec3 p = fromBt(pose.getOrigin());
        Transform& t = rb->transform();
        if (Collider* c = rb->m_collider) {
            p -= q * c->m_offset;
            t.setPositionAndRotation(p, q);
            auto [sp, sq] = c->shapePose();
            c->m_pose = packPose(sp, sq);
        } else {
            t.setPositionAndRotation(p, q);
        }
    }
}

// [SECTION] registration

void PhysicsWorld::enableCollider(Collider& c) {
    c.m_queryable = true;
    c.m_appliedNavArea = c.m_navMeshArea;
    if (c.m_navMeshArea != NavMeshArea::Ignore) ++m_navigationEpoch;
    if (c.m_registered) {
        // Re-enabled before the next step: it never left the Bullet world.
        c.m_pendingRemoval = false;
        return;
    }
    c.m_registered = true;
    c.m_slot = static_cast<int>(m_colliders.size());
    m_colliders.push_back(&c);
    if (c.comparesFieldsEveryStep()) {
        c.m_comparedSlot = static_cast<int>(m_compared.size());
        m_compared.push_back(&c);
    }
    joinGroup(c);
    c.m_enabledAs = ++m_enables;
    m_recent.emplace_back(&c);
    if (c.comparesFieldsEveryStep()) m_recentCompared.emplace_back(&c);
    buildShape(c);
    insertCollider(c);
}

void PhysicsWorld::disableCollider(Collider& c) {
    if (c.m_queryable && c.m_navMeshArea != NavMeshArea::Ignore) ++m_navigationEpoch;
    c.m_queryable = false;
    if (!c.m_registered || c.m_pendingRemoval) return;
    c.m_pendingRemoval = true;
    m_pendingRemovals.emplace_back(&c);
}

void PhysicsWorld::destroyCollider(Collider& c) {
    if (c.m_queryable && c.m_navMeshArea != NavMeshArea::Ignore) ++m_navigationEpoch;
    c.m_queryable = false;
    c.m_pendingRemoval = false;
    if (!c.m_registered) return;
    dropPairsOf(c, true);
    if (!c.m_registered) return; // a callback above may have run this already
    unregister(c);
}

void PhysicsWorld::unregister(Collider& c) {
    removeFromWorld(c);
    const int slot = c.m_slot;
    m_colliders[static_cast<size_t>(slot)] = m_colliders.back();
    m_colliders[static_cast<size_t>(slot)]->m_slot = slot;
    m_colliders.pop_back();
    c.m_slot = -1;
    if (const int compared = c.m_comparedSlot; compared >= 0) {
        m_compared[static_cast<size_t>(compared)] = m_compared.back();
        m_compared[static_cast<size_t>(compared)]->m_comparedSlot = compared;
        m_compared.pop_back();
        c.m_comparedSlot = -1;
    }
    leaveGroup(c);
    c.m_registered = false;
}

void PhysicsWorld::buildShape(Collider& c) {
    const Vec3 scale = safeScale(c.transform().lossyScale());
    ShapeBuild built = c.buildShape(scale);
    c.m_shape = std::move(built.shape);
    c.m_shapeError = std::move(built.error);
    c.m_offset = built.offset;
    c.m_appliedScale = scale;
    c.m_appliedSignature = c.shapeSignature();
    c.m_placed.extentShape = nullptr; // a new shape may sit where the old one was
    // The error is logged by the next step's look at the collider.
    if (!c.m_shapeError.empty()) c.fieldsChanged();
}

void PhysicsWorld::insertCollider(Collider& c) {
    c.m_appliedTrigger = c.m_isTrigger;
    if (!c.m_shape) return; // an unusable shape (already reported) stays out of the world
    if (!c.isController()) {
        if (auto* rb = c.gameObject().getComponent<Rigidbody>(); rb && rb->m_world == this && !rb->m_collider) {
            attach(*rb, c);
            return;
        }
    }
    if (!c.m_ownObject) c.m_ownObject = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *c.m_ownObject;
    object.setUserPointer(&c);
    object.setCollisionShape(c.m_shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isController()) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        object.setActivationState(DISABLE_DEACTIVATION);
    }
    if (c.m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    auto [p, q] = c.shapePose();
    c.m_pose = packPose(p, q);
    if (!finitePose(c.m_pose)) p = Vec3(0), q = Quat(1, 0, 0, 0);
    object.setWorldTransform(toBt(p, q));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    c.m_object = &object;
    addObject(object, c.m_isTrigger, c.isController(), true);
}

void PhysicsWorld::addObject(btCollisionObject& object, bool trigger, bool controller, bool isStatic) {
    using namespace groups;
    int group = kStatic, mask = kAll ^ kStatic;
    // A collider without a body only meets bodies and controllers, as nothing moves it in the simulation.
    if (trigger)
        group = kTrigger, mask = kAll ^ kStatic ^ kTrigger;
    else if (controller)
        group = kController, mask = kAll ^ kStatic ^ kKinematic ^ kController;
    assert(isStatic);
    (void)isStatic;
    m_world->addCollisionObject(&object, group, mask);
}

void PhysicsWorld::removeFromWorld(Collider& c) {
    if (c.m_body) {
        detach(*c.m_body);
    } else if (c.m_object) {
        m_world->removeCollisionObject(c.m_object);
    }
    c.m_object = nullptr;
}

void PhysicsWorld::enableBody(Rigidbody& rb) {
    rb.m_world = this;
    if (!rb.m_emptyShape) rb.m_emptyShape = std::make_unique<btEmptyShape>();
    if (!rb.m_body) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, rb.m_emptyShape.get());
        rb.m_body = std::make_unique<btRigidBody>(info);
    }
    rb.m_body->setUserPointer(nullptr);
    rb.m_body->setCollisionShape(rb.m_emptyShape.get());
    rb.m_body->setLinearVelocity(btVector3(0, 0, 0));
    rb.m_body->setAngularVelocity(btVector3(0, 0, 0));
    const Transform& t = rb.transform();
    rb.m_body->setWorldTransform(toBt(t.position(), t.rotation()));
    rb.m_body->setInterpolationWorldTransform(rb.m_body->getWorldTransform());
    rb.m_slot = static_cast<int>(m_bodies.size());
    m_bodies.push_back(&rb);
    for (const auto& comp : rb.gameObject().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (c && c->alive() && c->m_registered && c->m_queryable && !c->isController() && c->m_shape) {
            if (c->m_object) m_world->removeCollisionObject(c->m_object);
            c->m_object = nullptr;
            attach(rb, *c);
            return;
        }
    }
    applyBodySettings(rb);
}

void PhysicsWorld::disableBody(Rigidbody& rb) {
    if (rb.m_world != this) return;
    Collider* carried = rb.m_collider;
    if (carried) detach(rb);
    removeBodyFromWorld(rb);
    rb.m_world = nullptr;
    const int slot = rb.m_slot;
    if (slot >= 0) {
        m_bodies[static_cast<size_t>(slot)] = m_bodies.back();
        m_bodies[static_cast<size_t>(slot)]->m_slot = slot;
        m_bodies.pop_back();
    }
    rb.m_slot = -1;
    // The collider stays where it is, now a static one.
    if (carried && carried->m_registered) insertCollider(*carried);
}

void PhysicsWorld::attach(Rigidbody& rb, Collider& c) {
    removeBodyFromWorld(rb);
    rb.m_collider = &c;
    c.m_body = &rb;
    c.m_object = rb.m_body.get();
    rb.m_body->setUserPointer(&c);
    rb.m_body->setCollisionShape(c.m_shape.get());
    auto [p, q] = c.shapePose();
    c.m_pose = packPose(p, q);
    if (!finitePose(c.m_pose)) p = Vec3(0), q = Quat(1, 0, 0, 0);
    rb.m_body->setWorldTransform(toBt(p, q));
    rb.m_body->setInterpolationWorldTransform(rb.m_body->getWorldTransform());
    applyBodySettings(rb);
}

void PhysicsWorld::detach(Rigidbody& rb) {
    Collider* c = rb.m_collider;
    if (!c) return;
    removeBodyFromWorld(rb);
    c->m_body = nullptr;
    c->m_object = nullptr;
    rb.m_collider = nullptr;
    rb.m_body->setUserPointer(nullptr);
    rb.m_body->setCollisionShape(rb.m_emptyShape.get());
    if (rb.m_world == this) applyBodySettings(rb);
}

void PhysicsWorld::removeBodyFromWorld(Rigidbody& rb) {
    if (rb.m_inWorld) m_world->removeRigidBody(rb.m_body.get());
    rb.m_inWorld = false;
}

void PhysicsWorld::applyBodySettings(Rigidbody& rb) {
    using namespace groups;
    removeBodyFromWorld(rb);
    btRigidBody& body = *rb.m_body;
    Collider* c = rb.m_collider;
    const bool trigger = c && c->m_isTrigger;
    const float mass = rb.mass > 0 && std::isfinite(rb.mass) ? rb.mass : 1e-3f;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body.getCollisionShape();
    if (shape && shape->isConvex()) shape->calculateLocalInertia(mass, inertia);
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setMassProps(rb.isKinematic ? 0 : mass, rb.isKinematic ? btVector3(0, 0, 0) : inertia);
    body.updateInertiaTensor();
    body.setDamping(bulletDamping(rb.drag, m_stepDt), bulletDamping(rb.angularDrag, m_stepDt));
    body.setAngularFactor(rb.freezeRotation ? 0 : 1);
    if (rb.isKinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    rb.m_appliedMass = rb.mass;
    rb.m_appliedDrag = rb.drag;
    rb.m_appliedAngularDrag = rb.angularDrag;
    rb.m_appliedGravity = rb.useGravity;
    rb.m_appliedKinematic = rb.isKinematic;
    rb.m_appliedFreeze = rb.freezeRotation;
    rb.m_appliedTrigger = trigger;
    if (c) c->m_appliedTrigger = c->m_isTrigger;

    int group = kDynamic, mask = kAll;
    if (!c)
        mask = 0;
    else if (trigger)
        group = (rb.isKinematic ? kKinematic : kDynamic) | kTrigger;
    else if (rb.isKinematic)
        group = kKinematic, mask = kAll ^ kStatic ^ kKinematic;
    // addRigidBody resets the gravity of dynamic bodies to the world's; set ours after it.
    if (rb.useGravity)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    m_world->addRigidBody(&body, group, mask);
    body.setGravity(rb.useGravity ? toBt(m_gravity) : btVector3(0, 0, 0));
    rb.m_inWorld = true;
}

void PhysicsWorld::settleVelocities(const Rigidbody& rb) {
    if (rb.m_inWorld) static_cast<DynamicsWorld&>(*m_world).settleVelocities(*rb.m_body);
}

// [SECTION] free query forms

std::optional<RaycastHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                  QueryTriggers triggers) {
    return engine.system<PhysicsWorld>().raycast(origin, direction, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray, float maxDistance, int layerMask,
                                  QueryTriggers triggers) {
    return engine.system<PhysicsWorld>().raycast(ray, maxDistance, layerMask, triggers);
}

std::vector<Collider*> overlapSphere(Engine& engine, Vec3 center, float radius, int layerMask, QueryTriggers triggers) {
    return engine.system<PhysicsWorld>().overlapSphere(center, radius, layerMask, triggers);
}

std::optional<RaycastHit> sphereCast(Engine& engine, Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     int layerMask, QueryTriggers triggers, const Collider* ignore) {
    return engine.system<PhysicsWorld>().sphereCast(origin, radius, direction, maxDistance, layerMask, triggers,
                                                    ignore);
}

} // namespace platform::physics
