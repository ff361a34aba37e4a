#include "physics_fixture.h"

#include "platform/core/log.h"
#include "platform/physics/bullet_util.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/ray_box.h"

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace physics_test;

// A wall whose near face is at z = `face`, on layer `layer`.
BoxCollider& wallAt(Engine& e, float face, int layer = 0, bool trigger = false, const std::string& name = "Wall") {
    return addBox(e, name, Vec3(0, 0, face + 0.5f), Vec3(10, 10, 1), layer, trigger);
}

TEST(Raycast, ASegmentEntersABoxThroughTheFirstFaceItCrossesInwards) {
    struct Case {
        const char* what;
        btVector3 from, to;
        float fraction; ///< BT_LARGE_FLOAT for none
        btVector3 normal;
    };
    const Case cases[] = {
        {"face on", {-3, 0, 0}, {3, 0, 0}, 1.0f / 3, {-1, 0, 0}},
        {"from above, slanting", {0.2f, 5, 0.1f}, {0.6f, -3, 0.3f}, 0.5f, {0, 1, 0}},
        {"slanting in through a side", {-2, -0.5f, 0.5f}, {0.5f, 2, 0.5f}, 0.4f, {-1, 0, 0}},
        {"past a corner, in by the second face crossed", {-2, -2.5f, 0}, {1, 0.5f, 0}, 0.5f, {0, -1, 0}},
        {"along a face's plane, outside", {-3, 1.5f, 0}, {3, 1.5f, 0}, BT_LARGE_FLOAT, {0, 0, 0}},
        {"in a slab, through another face", {0.5f, 0.5f, -4}, {0.5f, 0.5f, 4}, 3.0f / 8, {0, 0, -1}},
        {"stopping short", {-3, 0, 0}, {-1.5f, 0, 0}, BT_LARGE_FLOAT, {0, 0, 0}},
        {"passing beside", {-3, 0, 1.2f}, {3, 0, 1.2f}, BT_LARGE_FLOAT, {0, 0, 0}},
        {"leaving the way it points", {3, 0, 0}, {6, 0, 0}, BT_LARGE_FLOAT, {0, 0, 0}},
        {"starting inside", {0, 0, 0}, {3, 0, 0}, BT_LARGE_FLOAT, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btVector3 normal(9, 9, 9);
        const btScalar fraction = platform::physics::segmentEntersBox(c.from, c.to, btVector3(1, 1, 1), normal);
        EXPECT_NEAR(fraction, c.fraction, 1e-5f);
        if (c.fraction < BT_LARGE_FLOAT && !c.normal.isZero()) {
            EXPECT_EQ(normal, c.normal);
        }
    }
}

// Bullet's own cast stops once within a centimetre or two of a convex surface, which along a slanting ray can be
// well before it, and may take a ray that passes within a centimetre; boxes are now met exactly.
TEST(Raycast, BoxesAreMetOnTheirSurfaceNoLaterThanBulletsOwnCastMeetsThem) {
    Engine e;
    const Vec3 centre(1, 2, 3), half(1, 0.5f, 1.5f);
    BoxCollider& box = addBox(e, "Crate", centre, half * 2.0f);
    box.transform().setEulerAngles(Vec3(20, 35, -10));
    PhysicsWorld& world = e.system<PhysicsWorld>();
    steps(e, 1);
    const Quat turn = box.transform().rotation();
    auto gap = [&](Vec3 p) { // from the box's surface, outside it
        const Vec3 local = glm::abs(glm::inverse(turn) * (p - centre));
        return glm::length(glm::max(local - half, Vec3(0)));
    };
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        // Rays from a shell round the box towards points near it, some missing.
        const float a = static_cast<float>(i) * 2.399f, b = static_cast<float>(i % 37) * 0.17f;
        const Vec3 origin = centre + Vec3(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)) * 6.0f;
        const Vec3 target = centre + Vec3(std::sin(a * 3), std::cos(a * 5), std::sin(a * 7)) * 1.6f;
        const Vec3 dir = glm::normalize(target - origin);
        btCollisionWorld::ClosestRayResultCallback bullet(toBt(origin), toBt(origin + dir * 12.0f));
        world.bulletWorld().rayTest(bullet.m_rayFromWorld, bullet.m_rayToWorld, bullet);
        const auto ours = raycast(e, origin, dir, 12);
        if (!bullet.hasHit()) {
            EXPECT_FALSE(ours) << "a ray Bullet misses must miss, ray " << i;
            continue;
        }
        EXPECT_LT(gap(fromBt(bullet.m_hitPointWorld)), 0.03f) << "ray " << i;
        if (!ours) continue; // a graze Bullet takes
        ++hits;
        EXPECT_LT(gap(ours->point), 1e-4f) << "ray " << i;
        EXPECT_GE(ours->distance, bullet.m_closestHitFraction * 12.0f - 1e-4f) << "ray " << i;
        EXPECT_EQ(ours->collider, &box);
    }
    EXPECT_GT(hits, 100);
}

// The walk through the broadphase leaves out what lies beyond the nearest hit so far; among many boxes, some
// resting and some just moved, the hit is still the nearest of all, as found box by box.
TEST(Raycast, AmongManyBoxesTheNearestIsMetWhateverTheWalkLeavesOut) {
    Engine e;
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 240; ++i) {
        const float x = static_cast<float>(i % 12) * 2.5f, z = static_cast<float>(i / 12) * 2.5f;
        boxes.push_back(&addBox(e, "Piece", Vec3(x, std::sin(static_cast<float>(i)), z), Vec3(1, 1.5f, 1)));
    }
    steps(e, 3);
    for (int i = 0; i < 240; i += 7)
        boxes[static_cast<size_t>(i)]->transform().setPosition(Vec3(static_cast<float>(i) * 0.4f, 3, 20));
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const float a = static_cast<float>(i) * 2.399f;
        const Vec3 origin(14 + std::cos(a) * 30, 2 + std::sin(a * 3) * 2, 24 + std::sin(a) * 30);
        const Vec3 target(static_cast<float>(i % 11) * 2.7f, std::cos(a * 5), static_cast<float>(i % 19) * 2.6f);
        const Vec3 dir = glm::normalize(target - origin);
        float nearest = 100;
        const BoxCollider* first = nullptr;
        for (const BoxCollider* b : boxes) {
            const Vec3 at = b->transform().position();
            btVector3 normal;
            const float f = segmentEntersBox(toBt(origin - at), toBt(origin + dir * 100.0f - at),
                                             btVector3(0.5f, 0.75f, 0.5f), normal) *
                            100.0f;
            if (f < nearest) {
                nearest = f;
                first = b;
            }
        }
        const auto hit = raycast(e, origin, dir, 100);
        ASSERT_EQ(hit.has_value(), first != nullptr) << "ray " << i;
        if (!hit) continue;
        ++hits;
        EXPECT_EQ(hit->collider, first) << "ray " << i;
        EXPECT_NEAR(hit->distance, nearest, 1e-3f) << "ray " << i;
    }
    EXPECT_GT(hits, 200);
}

struct RayCase {
    const char* name;
    float face;        // distance of the wall's face from the ray origin
    int layer;         // the wall's layer
    bool trigger;      // the wall is a trigger
    bool enabled;      // the wall's collider is enabled
    float maxDistance; // of the query
    int mask;
    QueryTriggers triggers;
    bool hits;
};

TEST(Raycast, DistanceMaskTriggerAndDisabledCases) {
    const RayCase cases[] = {
        {"within reach", 3, 0, false, true, 4, kDefaultRaycastLayers, QueryTriggers::Collide, true},
        {"exactly at the limit", 4, 0, false, true, 4, kDefaultRaycastLayers, QueryTriggers::Collide, true},
        {"just beyond the limit", 4.1f, 0, false, true, 4, kDefaultRaycastLayers, QueryTriggers::Collide, false},
        {"no limit", 500, 0, false, true, kInfinity, kDefaultRaycastLayers, QueryTriggers::Collide, true},
        {"layer 2 skipped by default", 3, 2, false, true, 10, kDefaultRaycastLayers, QueryTriggers::Collide, false},
        {"layer 2 hit with all layers", 3, 2, false, true, 10, kAllLayers, QueryTriggers::Collide, true},
        {"layer outside the mask", 3, 4, false, true, 10, 1 << 10, QueryTriggers::Collide, false},
        {"layer inside the mask", 3, 10, false, true, 10, 1 << 10, QueryTriggers::Collide, true},
        {"trigger hit by default", 3, 0, true, true, 10, kDefaultRaycastLayers, QueryTriggers::Collide, true},
        {"trigger ignored when asked", 3, 0, true, true, 10, kDefaultRaycastLayers, QueryTriggers::Ignore, false},
        {"disabled collider", 3, 0, false, false, 10, kDefaultRaycastLayers, QueryTriggers::Collide, false},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        BoxCollider& wall = wallAt(e, c.face, c.layer, c.trigger);
        wall.setEnabled(c.enabled);
        auto hit = raycast(e, Vec3(0), Vec3(0, 0, 1), c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), c.hits);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.face, 1e-3f);
        EXPECT_NEAR(hit->point.z, c.face, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1, 1e-4f);
        EXPECT_EQ(hit->collider, &wall);
        EXPECT_EQ(hit->gameObject, &wall.gameObject());
    }
}

TEST(Raycast, ReturnsTheClosestOfSeveralAndFollowsMovedObjects) {
    Engine e;
    BoxCollider& far = wallAt(e, 6, 0, false, "Far");
    BoxCollider& near = wallAt(e, 2, 0, false, "Near");
    auto hit = raycast(e, Vec3(0), Vec3(0, 0, 2), 10); // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_NEAR(hit->distance, 2, 1e-3f);

    // Moved out of the way between two queries, with no physics step in between.
    near.transform().setPosition(Vec3(50, 0, 0));
    hit = raycast(e, Vec3(0), Vec3(0, 0, 1), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &far);

    // Deactivating and destroying take the collider out of queries at once.
    far.gameObject().setActive(false);
    EXPECT_FALSE(raycast(e, Vec3(0), Vec3(0, 0, 1), 10));
    far.gameObject().setActive(true);
    ASSERT_TRUE(raycast(e, Vec3(0), Vec3(0, 0, 1), 10));
    e.destroyImmediate(far.gameObject());
    EXPECT_FALSE(raycast(e, Vec3(0), Vec3(0, 0, 1), 10));
}

// Colliders are synced by scene root: a root with nothing moved below it is skipped, so each way a
// collider's root or its parents change must still move it.
TEST(Raycast, CollidersFollowTheirParentsAcrossRootsAndReparenting) {
    Engine e;
    GameObject& village = e.createObject("Village");
    GameObject& cart = e.createObject("Cart");
    BoxCollider& wall = wallAt(e, 3);
    wall.transform().setParent(&village.transform());
    auto hitsWallAt = [&](float z) {
        const auto hit = raycast(e, Vec3(0, 0, z - 1), Vec3(0, 0, 1), 1.2f);
        return hit && hit->collider == &wall;
    };
    ASSERT_TRUE(hitsWallAt(3));
    e.frame(1.0f / 60);

    village.transform().setPosition(Vec3(0, 0, 2)); // the root moves
    EXPECT_TRUE(hitsWallAt(5));
    wall.transform().setParent(&cart.transform()); // now under another root, keeping its place
    EXPECT_TRUE(hitsWallAt(5));
    cart.transform().setPosition(Vec3(0, 0, 4)); // the new root moves it
    EXPECT_TRUE(hitsWallAt(9));
    village.transform().setPosition(Vec3(0, 0, 0)); // the old root no longer does
    EXPECT_TRUE(hitsWallAt(9));

    // Its root destroyed while it is moved to the top: it stays where it is, then follows itself.
    wall.transform().setParent(nullptr);
    e.destroyImmediate(cart);
    e.frame(1.0f / 60);
    EXPECT_TRUE(hitsWallAt(9));
    GameObject& later = e.createObject("Later"); // may reuse the destroyed root's memory
    wall.transform().setParent(&later.transform());
    later.transform().setPosition(Vec3(0, 0, -2));
    EXPECT_TRUE(hitsWallAt(7));
}

TEST(Raycast, DisablingOwnColliderForOneQuerySeesPastIt) {
    Engine e;
    SphereCollider& player = addSphere(e, "Player", Vec3(0), 0.5f);
    BoxCollider& wall = wallAt(e, 3);
    // Rays starting inside a collider do not hit it; this one starts behind the player.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(raycast(e, Vec3(0, 0, -1), Vec3(0, 0, 1), 5)->collider, &player);
        player.setEnabled(false);
        auto hit = raycast(e, Vec3(0, 0, -1), Vec3(0, 0, 1), 5);
        player.setEnabled(true);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, &wall);
        e.frame(1.0f / 60);
    }
}

TEST(Raycast, RejectsBadInputWithoutHitting) {
    Engine e;
    wallAt(e, 1);
    EXPECT_FALSE(raycast(e, Vec3(0), Vec3(0), 10));
    EXPECT_FALSE(raycast(e, Vec3(0), Vec3(NAN, 0, 1), 10));
    EXPECT_FALSE(raycast(e, Vec3(0), Vec3(0, 0, 1), -1));
    // An object moved to a NaN position keeps its last usable place in the physics world.
    BoxCollider& lost = wallAt(e, 5, 0, false, "Lost");
    lost.gameObject().addComponent<Rigidbody>();
    ASSERT_TRUE(raycast(e, Vec3(0, 0, 2), Vec3(0, 0, 1), 10));
    lost.transform().setPosition(Vec3(NAN, 0, 0));
    lost.transform().setLocalScale(Vec3(INFINITY));
    e.frame(0.02f);
    EXPECT_TRUE(raycast(e, Vec3(0, 0, 2), Vec3(0, 0, 1), 10));
}

struct ScreenCase {
    const char* name;
    Vec3 eulerAngles;
    Vec2 point; // pixels on a 1280 × 720 screen
    float face; // distance of a surface along the ray, from the ray's origin
    bool hits;
};

TEST(ScreenPointToRay, SurfaceAtFourUnitsIsFoundAndBeyondIsNot) {
    const ScreenCase cases[] = {
        {"centre, 4.0", Vec3(0), Vec2(640, 360), 4.0f, true},
        {"centre, 4.1", Vec3(0), Vec2(640, 360), 4.1f, false},
        {"turned camera, 4.0", Vec3(20, 70, 0), Vec2(640, 360), 4.0f, true},
        {"turned camera, 4.1", Vec3(20, 70, 0), Vec2(640, 360), 4.1f, false},
        {"corner, 4.0", Vec3(0, 30, 0), Vec2(100, 600), 4.0f, true},
        {"corner, 4.1", Vec3(0, 30, 0), Vec2(100, 600), 4.1f, false},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        CameraView cam;
        cam.position = Vec3(1, 2, 3);
        cam.rotation = quatFromEuler(c.eulerAngles);
        cam.fieldOfView = 60;
        cam.nearClipPlane = 0.3f;
        const Ray ray = screenPointToRay(cam, c.point, Vec2(1280, 720));
        // A small plate facing the ray at the case's distance.
        GameObject& plate = e.createObject("Plate");
        plate.transform().setPosition(ray.point(c.face + 0.05f));
        plate.transform().setRotation(glm::quatLookAt(-ray.direction, kUp));
        plate.addComponent<BoxCollider>().setSize(Vec3(1, 1, 0.1f));
        auto hit = raycast(e, ray, 4.0f, kAllLayers);
        EXPECT_EQ(hit.has_value(), c.hits);
    }
}

TEST(ScreenPointToRay, FollowsTheCameraConventions) {
    CameraView cam;
    cam.fieldOfView = 90;
    cam.nearClipPlane = 1;
    const Ray centre = screenPointToRay(cam, Vec2(400, 300), Vec2(800, 600));
    EXPECT_NEAR(centre.origin.z, 1, 1e-5f);
    EXPECT_NEAR(centre.direction.z, 1, 1e-5f);
    // Right edge at mid height: +x, at 45° × aspect.
    const Ray right = screenPointToRay(cam, Vec2(800, 300), Vec2(800, 600));
    EXPECT_NEAR(right.direction.x / right.direction.z, 800.0f / 600.0f, 1e-4f);
    EXPECT_NEAR(right.origin.x, 800.0f / 600.0f, 1e-4f);
    // Top edge: +y (screen y grows upwards).
    const Ray top = screenPointToRay(cam, Vec2(400, 600), Vec2(800, 600));
    EXPECT_NEAR(top.direction.y / top.direction.z, 1, 1e-4f);
}

TEST(OverlapSphere, ReturnsTouchingCollidersInCreationOrder) {
    Engine e;
    // Created in this order; placed so that Bullet's own order differs from it.
    SphereCollider& c = addSphere(e, "C", Vec3(0.5f, 0, 0), 0.2f);
    BoxCollider& a = addBox(e, "A", Vec3(-0.5f, 0, 0), Vec3(0.2f));
    SphereCollider& trigger = addSphere(e, "T", Vec3(0, 0.5f, 0), 0.2f, true);
    addSphere(e, "Far", Vec3(5, 0, 0), 0.2f);
    auto found = overlapSphere(e, Vec3(0), 1);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], &c);
    EXPECT_EQ(found[1], &a);
    EXPECT_EQ(found[2], &trigger);
    auto solid = overlapSphere(e, Vec3(0), 1, kAllLayers, QueryTriggers::Ignore);
    EXPECT_EQ(solid.size(), 2u);
}

TEST(OverlapSphere, RadiusEdge) {
    struct Case {
        float radius;
        bool found;
    };
    // The box's near face is 1.0 from the centre.
    for (Case c : {Case{0.98f, false}, Case{1.0f, true}, Case{1.02f, true}}) {
        SCOPED_TRACE(c.radius);
        Engine e;
        addBox(e, "Box", Vec3(1.5f, 0, 0), Vec3(1));
        EXPECT_EQ(overlapSphere(e, Vec3(0), c.radius).size(), c.found ? 1u : 0u);
    }
    Engine e;
    addBox(e, "Box", Vec3(0), Vec3(1));
    EXPECT_TRUE(overlapSphere(e, Vec3(0), -1).empty());
}

TEST(SphereCast, HitsAheadIgnoresWhatItStartsInAndTriggersWhenAsked) {
    Engine e;
    addFloor(e, 0);
    // A capsule standing on the floor, like the player's body, with a trigger above the floor.
    GameObject& body = e.createObject("Body");
    body.transform().setPosition(Vec3(0, 1, 0));
    body.addComponent<CapsuleCollider>();
    addBox(e, "Water", Vec3(0, 0.25f, 0), Vec3(4, 0.2f, 4), 0, true);

    auto hit = sphereCast(e, Vec3(0, 1, 0), 0.5f, Vec3(0, -1, 0), 2, kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Floor");
    EXPECT_NEAR(hit->distance, 0.5f, 1e-2f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-3f);

    hit = sphereCast(e, Vec3(0, 1, 0), 0.5f, Vec3(0, -1, 0), 2, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Water");
    EXPECT_FALSE(sphereCast(e, Vec3(0, 1, 0), 0.5f, Vec3(0, -1, 0), 0.3f, kAllLayers, QueryTriggers::Ignore));

    // The caster's own collider is left out: from inside it the answer is the same, from above it
    // the cast goes through it to the floor.
    const Collider* own = body.getComponent<CapsuleCollider>();
    hit = sphereCast(e, Vec3(0, 1, 0), 0.5f, Vec3(0, -1, 0), 2, kAllLayers, QueryTriggers::Ignore, own);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Floor");
    EXPECT_NEAR(hit->distance, 0.5f, 1e-2f);
    hit = sphereCast(e, Vec3(0, 4, 0), 0.5f, Vec3(0, -1, 0), 5, kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Body");
    hit = sphereCast(e, Vec3(0, 4, 0), 0.5f, Vec3(0, -1, 0), 5, kAllLayers, QueryTriggers::Ignore, own);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Floor");
}

} // namespace

namespace {

TEST(SphereCast, MeetsTerrainsAndBoxesWhereBulletsOwnSweepDoes) {
    Engine e;
    // Bumpy ground, moved and scaled, with a crate on it.
    TerrainCollider& t = addTerrain(e, Vec3(-8, 0.5f, -8), 12, 16, [](float x, float z) {
        return 0.8f * std::sin(0.7f * x) * std::cos(0.5f * z) + 0.1f * x;
    });
    t.transform().setLocalScale(Vec3(1.2f, 1.5f, 1));
    addBox(e, "Crate", Vec3(1, 2, 1), Vec3(1.5f));
    e.frame(0.02f);
    btDiscreteDynamicsWorld& world = e.system<PhysicsWorld>().bulletWorld();
    const Vec3 directions[] = {{0, -1, 0}, {0.3f, -1, 0.2f}, {1, -0.4f, 0}, {-0.2f, -1, -0.6f}};
    int hits = 0, casts = 0;
    for (float x = -6; x <= 8; x += 0.9f)
        for (float z = -7; z <= 7; z += 1.3f)
            for (const Vec3& d : directions) {
                const Vec3 origin(x, 6, z), dir = glm::normalize(d);
                const float distance = 9, radius = 0.5f;
                const auto hit = sphereCast(e, origin, radius, dir, distance, kAllLayers, QueryTriggers::Ignore);
                btSphereShape sphere(radius);
                const btTransform from(btQuaternion::getIdentity(), toBt(origin));
                const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * distance));
                btCollisionWorld::ClosestConvexResultCallback bullet(from.getOrigin(), to.getOrigin());
                world.convexSweepTest(&sphere, from, to, bullet);
                ++casts;
                SCOPED_TRACE("from " + std::to_string(x) + ", " + std::to_string(z) + " along " + std::to_string(d.x) +
                             ", " + std::to_string(d.z));
                // Bullet's iterative cast stops anywhere within its touching distance of the contact, or
                // misses a touch at the very end of the way: compare how far apart along the normal each
                // leaves the shapes.
                const float exactStop = hit ? hit->distance : distance;
                const float bulletStop = bullet.hasHit() ? bullet.m_closestHitFraction * distance : distance;
                const Vec3 normal = hit ? hit->normal : glm::normalize(fromBt(bullet.m_hitNormalWorld));
                if (hit || bullet.hasHit()) {
                    EXPECT_LT(std::fabs((exactStop - bulletStop) * glm::dot(dir, normal)), 2e-3f);
                }
                if (!hit || !bullet.hasHit()) continue;
                ++hits;
                EXPECT_EQ(hit->collider, PhysicsWorld::colliderOf(bullet.m_hitCollisionObject));
                // Where the sphere meets a ridge, Bullet's normal strays by up to a few degrees, and with it the point.
                const Vec3 bulletNormal = glm::normalize(fromBt(bullet.m_hitNormalWorld));
                EXPECT_GT(glm::dot(hit->normal, bulletNormal), 0.999f);
                EXPECT_LT(glm::length(hit->point - fromBt(bullet.m_hitPointWorld)),
                          4e-3f + radius * glm::length(hit->normal - bulletNormal));
            }
    EXPECT_GT(hits, casts * 3 / 4);
}

TEST(Raycast, AnEditOfOneTerrainHeightAppliesAtTheNextStep) {
    // A small grid and one whose heights are past the size where arrays are hashed by samples.
    for (const int n : {5, 90}) {
        SCOPED_TRACE(n);
        Engine e;
        TerrainCollider& t = addTerrain(e, Vec3(0), n, static_cast<float>(n - 1), [](float, float) { return 0.0f; });
        e.frame(0.02f);
        const Vec3 above(3, 50, 2);
        ASSERT_TRUE(raycast(e, above, Vec3(0, -1, 0), 100));
        EXPECT_NEAR(raycast(e, above, Vec3(0, -1, 0), 100)->point.y, 0, 1e-4f);
        std::vector<float> heights = t.heights();
        heights[static_cast<size_t>(2 * n + 3)] = 4;
        t.setHeights(heights);
        e.frame(0.02f);
        auto hit = raycast(e, above, Vec3(0, -1, 0), 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, 4, 1e-3f);
    }
}

TEST(Raycast, MeshAndTerrainSurfacesAreWhereTheirDataSays) {
    Engine e;
    // A terrain tilted along x and bumped along z, moved and scaled.
    TerrainCollider& t = addTerrain(e, Vec3(10, 1, 20), 9, 8, [](float x, float z) { return 0.25f * x + std::sin(z); });
    t.transform().setLocalScale(Vec3(2, 1, 2));
    for (Vec2 at : {Vec2(1, 1), Vec2(3.3f, 6.1f), Vec2(7.9f, 0.2f)}) {
        SCOPED_TRACE(at.x);
        const Vec3 above(10 + at.x * 2, 50, 20 + at.y * 2);
        auto hit = raycast(e, above, Vec3(0, -1, 0), 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, 1 + t.sampleHeight(at.x, at.y), 1e-3f);
        EXPECT_EQ(hit->collider, &t);
    }
    EXPECT_FALSE(raycast(e, Vec3(0, 50, 0), Vec3(0, -1, 0), 100)); // outside the grid

    GameObject& o = e.createObject("Ramp");
    o.transform().setPosition(Vec3(-5, 0, 0));
    auto& mesh = o.addComponent<MeshCollider>();
    mesh.vertices = {Vec3(0, 0, 0), Vec3(0, 0, 2), Vec3(2, 1, 0)};
    mesh.triangles = {0, 1, 2};
    auto hit = raycast(e, Vec3(-4, 5, 0.5f), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);

    // Unusable data: an error in the log at the next step, no collisions, no crash.
    const int errors = log::count(log::Level::Error);
    mesh.triangles = {0, 1, 7};
    std::vector<float> shorter = t.heights();
    shorter.pop_back();
    t.setHeights(shorter);
    e.frame(0.02f);
    EXPECT_EQ(log::count(log::Level::Error), errors + 2);
    EXPECT_FALSE(raycast(e, Vec3(-4, 5, 0.5f), Vec3(0, -1, 0), 10));
    EXPECT_FALSE(raycast(e, Vec3(12, 50, 22), Vec3(0, -1, 0), 100));
}

} // namespace
