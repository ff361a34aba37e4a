#pragma once
// PhysicsWorld: the engine system that owns the Bullet world, steps it and answers queries.
//
// [SECTION] index: step and gravity; queries; contacts (physics_contacts.cpp); registration.

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/contact.h"
#include "platform/physics/layers.h"

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTransform;
struct btCollisionAlgorithmCreateFunc;
struct btBroadphasePair;
struct btDispatcherInfo;
struct btDbvtNode;

namespace platform {
class Engine;
class Transform;
} // namespace platform

namespace platform::physics {

class Collider;
class Rigidbody;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Reached through engine.system<PhysicsWorld>(); colliders and bodies register themselves.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // [SECTION] step and gravity
    /// One physics step of `dt` seconds: sync moved colliders, step, write bodies back, deliver contacts.
    void fixedStep(float dt) override;
    /// [Units: world units / s²] default (0, -9.81, 0).
    Vec3 gravity() const { return m_gravity; }
    void setGravity(Vec3 g);

    /// Whether colliders on layers `a` and `b` meet (contacts and trigger events): every pair does until
    /// told otherwise. A pair told to ignore each other ends its contact at the next step. Queries find
    /// colliders on every layer their mask names either way. Layers outside 0..31 are left alone.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const {
        return !layerInMask(a, kAllLayers) || !layerInMask(b, kAllLayers) ||
               ((m_layerCollisions[static_cast<size_t>(a)] >> b) & 1u) != 0;
    }

    // [SECTION] queries (moved objects are synced first)
    /// The closest hit within `maxDistance` along `direction` (need not be unit length).
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                      int layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kInfinity,
                                      int layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide) {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    /// Every collider touching the sphere, in creation order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    /// The first collider a sphere of `radius` meets moving from `origin` along `direction`;
    /// colliders it starts inside are not reported, and `ignore` (the caster's own) is not tested at all.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = kInfinity,
                                         int layerMask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide,
                                         const Collider* ignore = nullptr);
    /// Moves colliders whose objects moved since the last sync; queries and steps call it.
    void syncTransforms();
    /// Applies the fields set on colliders enabled since the last step (syncTransforms does it too),
    /// so that navigationEpoch() counts them.
    void settleRecentColliders();

    /// The Bullet world, for measurements against raw calls.
    btDiscreteDynamicsWorld& bulletWorld() { return *m_world; }
    /// The collider a Bullet object stands for, or nullptr.
    static Collider* colliderOf(const btCollisionObject* object);
    /// Every collider in the world (including ones disabled since the last step: check queryable()).
    const std::vector<Collider*>& colliders() const { return m_colliders; }
    /// Changes whenever a collider with a navigation area other than Ignore is enabled, disabled or destroyed.
    uint64_t navigationEpoch() const { return m_navigationEpoch; }
    /// Number of contact pairs currently touching (triggers and collisions).
    size_t contactCount() const { return m_pairs.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        bool enteredA = false; ///< a's components were told of the begin
        bool enteredB = false;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;
    /// A manifold's pair as read after a step; the normal points from b towards a.
    struct Touch {
        PairKey key;
        Collider* a;
        Collider* b;
        bool trigger;
        Vec3 point, normal;
        bool touching; ///< closer than the touch distance (a new pair needs it)
    };
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        PairKey key;
        Pair pair;
        Vec3 point{0}, normal{0, 1, 0};
    };

    // Registration (physics_world.cpp).
    void enableCollider(Collider& c);
    void disableCollider(Collider& c);
    void destroyCollider(Collider& c);
    void enableBody(Rigidbody& rb);
    void disableBody(Rigidbody& rb);
    void buildShape(Collider& c);
    void insertCollider(Collider& c);
    void removeFromWorld(Collider& c);
    void attach(Rigidbody& rb, Collider& c);
    void detach(Rigidbody& rb);
    void addBodyToWorld(Rigidbody& rb);
    void removeBodyFromWorld(Rigidbody& rb);
    void applyBodySettings(Rigidbody& rb);
    /// Makes the velocities a kinematic body is still owed for the last step (see DynamicsWorld).
    void settleVelocities(const Rigidbody& rb);
    void addObject(btCollisionObject& object, bool trigger, bool controller, bool isStatic);
    void reconcile();
    void reconcileCollider(Collider& c);
    void processPendingRemovals();
    bool syncCollider(Collider& c);
    /// Gives a synced collider's object its new bounds, as Bullet's updateSingleAabb would.
    void placeBounds(Collider& c, const btTransform& pose);
    /// Takes a collider out of the Bullet world, the list and its group.
    void unregister(Collider& c);
    void joinGroup(Collider& c);
    void leaveGroup(Collider& c);
    void dropEmptyGroups();
    void writeBack();

    // Contacts (physics_contacts.cpp).
    void gatherContacts();
    void dropPairsOf(const Collider& c, bool deliverNow);
    void deliver(std::vector<Event>& events);
    /// Bullet's pair test, left out for a pair whose two objects stood still since the last step.
    static void testPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    /// Whether `object` (of `c`) is where it was at the last step and Bullet is not moving it.
    bool stoodStill(Collider& c, const btCollisionObject& object);

    Vec3 m_gravity{0, -9.81f, 0};
    std::array<uint32_t, kLayerCount> m_layerCollisions; ///< bit b of [a]: a meets b; all set at first
    float m_stepDt = 0.02f;
    uint64_t m_syncedEpoch = ~0ull;
    uint64_t m_navigationEpoch = 0;
    uint64_t m_stepIndex = 0; ///< fixed steps taken
    std::unique_ptr<btDefaultCollisionConfiguration> m_config;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> m_triggerTests; ///< pair tests for triggers
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;

    std::vector<Collider*> m_colliders;
    /// The colliders under one scene root: a sync looks only into the groups whose root saw a change
    /// below it, so a village of resting pieces costs nothing while the player walks.
    struct Group {
        Ref<Transform> root;
        std::vector<Collider*> members;
        uint64_t parentEpoch; ///< Transform::parentEpoch() when its members last had this root
    };
    std::vector<Group> m_groups;
    std::unordered_map<const Transform*, int> m_groupOfRoot;
    uint64_t m_groupsSyncedEpoch = 0; ///< the transform epoch when every group was last looked into
    bool m_emptiedGroup = false;      ///< a group lost its last member since empty groups were dropped
    std::vector<Rigidbody*> m_bodies;
    std::vector<Ref<Collider>> m_pendingRemovals;
    /// Enabled since the last step and not yet looked at by a query; a query looks again only at those
    /// compared every step (m_recentCompared) and those told of a change since.
    std::vector<Ref<Collider>> m_recent;
    std::vector<Ref<Collider>> m_recentCompared;
    uint64_t m_enables = 0;       ///< colliders enabled so far
    uint64_t m_enablesAtStep = 0; ///< m_enables at the last step: a larger m_enabledAs is recent
    std::vector<Collider*> m_settleScratch;
    /// The colliders whose fields are compared at every step (see Collider::comparesFieldsEveryStep).
    std::vector<Collider*> m_compared;
    std::vector<const btDbvtNode*> m_rayStack;  ///< the nodes a ray cast has still to look at
    std::vector<Ref<Collider>> m_fieldsChanged; ///< told of a field change since the last step
    std::vector<Collider*> m_reconcileScratch;
    std::map<PairKey, Pair> m_pairs;
    std::vector<Event> m_events;
    std::vector<Touch> m_touchScratch;
};

/// Camera values a screen-point ray needs; render's Camera fills them in.
struct CameraView {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60;     ///< vertical [Units: degrees]
    float nearClipPlane = 0.3f; ///< [Units: world units]
};

/// The ray from the camera's near plane through `screenPoint` (pixels, origin bottom-left) on a
/// screen of `screenSize` pixels; the camera looks along its forward with +x to the right.
Ray screenPointToRay(const CameraView& camera, Vec2 screenPoint, Vec2 screenSize);

// Free forms of the queries on the engine's physics world.
std::optional<RaycastHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide);
std::optional<RaycastHit> raycast(Engine& engine, const Ray& ray, float maxDistance = kInfinity,
                                  int layerMask = kDefaultRaycastLayers,
                                  QueryTriggers triggers = QueryTriggers::Collide);
std::vector<Collider*> overlapSphere(Engine& engine, Vec3 center, float radius, int layerMask = kAllLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
std::optional<RaycastHit> sphereCast(Engine& engine, Vec3 origin, float radius, Vec3 direction,
                                     float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide, const Collider* ignore = nullptr);

} // namespace platform::physics
