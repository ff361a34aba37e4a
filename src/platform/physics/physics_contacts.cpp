// Contact tracking: touching pairs are read from Bullet's manifolds after each step, compared with
// the pairs of the previous step, and the differences are delivered once the step is over.

#include "platform/core/game_object.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>
#include <cstring>

namespace platform::physics {

namespace {

bool isDynamic(const Collider& c) { return c.attachedRigidbody() && !c.attachedRigidbody()->isKinematic; }

// Callbacks may add or destroy components: take weak handles first.
std::vector<Ref<Component>> receivers(const GameObject& object) {
    std::vector<Ref<Component>> out;
    if (!object.alive() || !object.activeInHierarchy()) return out;
    out.reserve(object.components().size());
    for (const auto& c : object.components())
        if (c->alive()) out.emplace_back(c.get());
    return out;
}

// `other` may be a collider being destroyed right now (its handle already reads as none).
void sendTrigger(GameObject& to, Collider& other, bool enter, bool otherDying = false) {
    for (const Ref<Component>& r : receivers(to)) {
        Component* c = r.get();
        if (!c || (!otherDying && !other.alive())) continue;
        if (enter)
            c->onTriggerEnter(other);
        else
            c->onTriggerExit(other);
    }
}

Vec3 bodyVelocity(const Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    return rb ? rb->velocity() : Vec3(0);
}

void sendCollision(GameObject& to, Collider& self, Collider& other, Vec3 point, Vec3 normal) {
    Collision info;
    info.collider = &other;
    info.gameObject = &other.gameObject();
    info.rigidbody = other.attachedRigidbody();
    info.point = point;
    info.normal = normal;
    info.relativeVelocity = bodyVelocity(self) - bodyVelocity(other);
    for (const Ref<Component>& r : receivers(to)) {
        Component* c = r.get();
        if (!c || !other.alive()) continue;
        c->onCollisionEnter(info);
    }
}

} // namespace

bool PhysicsWorld::stoodStill(Collider& c, const btCollisionObject& object) {
    // A body the simulation moves stands still only while it sleeps.
    if (!object.isStaticOrKinematicObject()) return !object.isActive();
    if (c.m_poseStep != m_stepIndex) {
        static_assert(sizeof(btTransform) == sizeof(c.m_stepPose));
        std::array<float, 16> pose;
        std::memcpy(pose.data(), &object.getWorldTransform(), sizeof(pose));
        c.m_stoodStill = c.m_poseStep + 1 == m_stepIndex && pose == c.m_stepPose;
        c.m_stepPose = pose;
        c.m_poseStep = m_stepIndex;
    }
    return c.m_stoodStill;
}

void PhysicsWorld::testPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Every pair is visited every step, so each object's pose is compared with the step before. When
    // neither moved and the pair was tested before, its manifold still holds: a kinematic trigger
    // resting on a terrain costs nothing.
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Collider* ca = colliderOf(a);
    Collider* cb = colliderOf(b);
    if (ca && cb && ca->m_world && cb->m_world == ca->m_world) {
        PhysicsWorld& world = *ca->m_world;
        if (!world.layersCollide(ca->gameObject().layer(), cb->gameObject().layer())) {
            // Layers that do not meet: whatever contact the pair had ends.
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        const bool stillA = world.stoodStill(*ca, *a);
        const bool stillB = world.stoodStill(*cb, *b);
        if (pair.m_algorithm && stillA && stillB) return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::gatherContacts() {
    std::vector<Touch>& touches = m_touchScratch;
    touches.clear();
    const int count = m_dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = m_dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        Collider* c0 = colliderOf(m->getBody0());
        Collider* c1 = colliderOf(m->getBody1());
        if (!c0 || !c1 || c0 == c1 || !c0->queryable() || !c1->queryable()) continue;
        if (&c0->gameObject() == &c1->gameObject()) continue;
        const bool trigger = c0->isTrigger() || c1->isTrigger();
        if (!trigger) {
            // Collisions are reported for moving bodies only, never for a controller (it has its hit hook).
            if (c0->isController() || c1->isController()) continue;
            if (!isDynamic(*c0) && !isDynamic(*c1)) continue;
        }
        int deepest = 0;
        for (int p = 1; p < points; ++p)
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = p;
        const btManifoldPoint& pt = m->getContactPoint(deepest);
        const bool swap = c1->serial() < c0->serial();
        Collider* a = swap ? c1 : c0;
        Collider* b = swap ? c0 : c1;
        touches.push_back({{a->serial(), b->serial()},
                           a,
                           b,
                           trigger,
                           fromBt(pt.getPositionWorldOnB()),
                           fromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f),
                           pt.getDistance() <= kTouchDistance});
    }
    // Sorted by pair, touching manifolds first, so the walk below sees each pair once.
    std::sort(touches.begin(), touches.end(),
              [](const Touch& x, const Touch& y) { return x.key != y.key ? x.key < y.key : x.touching > y.touching; });

    // One ordered walk over the previous pairs and this step's touches.
    auto it = m_pairs.begin();
    for (size_t i = 0; i < touches.size();) {
        const Touch& t = touches[i];
        size_t next = i + 1;
        while (next < touches.size() && touches[next].key == t.key)
            ++next;
        while (it != m_pairs.end() && it->first < t.key) {
            if (it->second.trigger) m_events.push_back({Event::TriggerExit, it->first, it->second, {}, {}});
            it = m_pairs.erase(it);
        }
        if (it != m_pairs.end() && it->first == t.key) {
            if (it->second.trigger == t.trigger) {
                ++it;
                i = next;
                continue;
            }
            // Changed between trigger and collision: the old contact ends, a new one may begin.
            if (it->second.trigger) m_events.push_back({Event::TriggerExit, it->first, it->second, {}, {}});
            it = m_pairs.erase(it);
        }
        if (t.touching) {
            Pair pair{Ref<Collider>(t.a), Ref<Collider>(t.b), t.trigger, false, false};
            it = std::next(m_pairs.emplace_hint(it, t.key, pair));
            m_events.push_back(
                {t.trigger ? Event::TriggerEnter : Event::CollisionEnter, t.key, pair, t.point, t.normal});
        }
        i = next;
    }
    while (it != m_pairs.end()) {
        if (it->second.trigger) m_events.push_back({Event::TriggerExit, it->first, it->second, {}, {}});
        it = m_pairs.erase(it);
    }
}

void PhysicsWorld::dropPairsOf(const Collider& c, bool deliverNow) {
    std::vector<std::pair<PairKey, Pair>> ended;
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->first.first == c.serial() || it->first.second == c.serial()) {
            if (deliverNow)
                ended.emplace_back(it->first, it->second);
            else if (it->second.trigger)
                m_events.push_back({Event::TriggerExit, it->first, it->second, {}, {}});
            it = m_pairs.erase(it);
        } else {
            ++it;
        }
    }
    // A destroyed collider can no longer be named by a handle: tell only the other side, now.
    for (const auto& [key, p] : ended) {
        if (!p.trigger) continue;
        const bool selfIsA = key.first == c.serial();
        Collider* other = selfIsA ? p.b.get() : p.a.get();
        const bool otherEntered = selfIsA ? p.enteredB : p.enteredA;
        if (other && other != &c && otherEntered)
            sendTrigger(other->gameObject(), const_cast<Collider&>(c), false, true);
    }
}

void PhysicsWorld::deliver(std::vector<Event>& events) {
    for (Event& e : events) {
        if (e.kind == Event::TriggerExit) {
            Collider* a = e.pair.a.get();
            Collider* b = e.pair.b.get();
            if (a && b && e.pair.enteredA) sendTrigger(a->gameObject(), *b, false);
            a = e.pair.a.get();
            b = e.pair.b.get();
            if (a && b && e.pair.enteredB) sendTrigger(b->gameObject(), *a, false);
            continue;
        }
        // Each side hears of the begin once, and only while the pair still exists: an earlier
        // callback may have ended it by destroying or disabling a collider.
        for (int side = 0; side < 2; ++side) {
            auto it = m_pairs.find(e.key);
            if (it == m_pairs.end()) break;
            Pair& p = it->second;
            bool& entered = side == 0 ? p.enteredA : p.enteredB;
            Collider* self = side == 0 ? p.a.get() : p.b.get();
            Collider* other = side == 0 ? p.b.get() : p.a.get();
            if (entered || !self || !other) continue;
            entered = true;
            if (e.kind == Event::TriggerEnter)
                sendTrigger(self->gameObject(), *other, true);
            else
                sendCollision(self->gameObject(), *self, *other, e.point, side == 0 ? e.normal : -e.normal);
        }
    }
}

} // namespace platform::physics
