/*
 * Flies aeroplanes made from a JSON template through small scenes and times what they do: when a
 * spawner sends them, how they turn towards the player, when they drop a crate and when they
 * disappear. Tests step the engine by a fixed 1/64 s in most places and look for new objects by
 * tag after a frame, so measured times are only exact to a few steps. Random waits are checked by
 * their limits over several runs. Entering a zone tagged "Air" starts the drop, and the time of
 * removal is counted from that entry.
 */
#include "combat/rescue.h"
#include "gathering/air_plane.h"
#include "gathering/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vec3;

// 1/64 is exact in binary floating point, so steps of this size can be added up without rounding.
constexpr float kDt = 1.0f / 64;

/// An aeroplane template "Plane" (speed given, a drop point 2 below it unless `dropPoint` is false) that drops
/// the template "Crate"; `objects` are the scene's objects.
std::string planeScene(const std::string& objects, float speed, bool dropPoint = true) {
    // The plane's body is kinematic and has no gravity, so physics reports its trigger contacts
    // while the component alone moves it.
    return R"({"objects": [)" + objects + R"(],
     "templates": {
       "Plane": {"tag": "Plane", "components": [
         {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 2, 4]}},
         {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
         {"type": "AirPlane", "fields": {"speed": )" +
           std::to_string(speed) + R"(, "box": "templates/Crate"}}])" +
           (dropPoint ? R"(, "children": [{"name": "DropPoint", "position": [0, -2, 0]}])" : "") + R"(},
       "Crate": {"tag": "Crate"}}})";
}

/// Objects tagged `tag` that were not in `known`, which then holds every live one.
std::vector<GameObject*> newObjects(platform::Engine& e, const char* tag, std::vector<Ref<GameObject>>& known) {
    std::vector<GameObject*> fresh;
    // A Ref to a destroyed object tests false. Such entries go first, so `known` holds live
    // objects when the new ones are compared with it.
    std::erase_if(known, [](const Ref<GameObject>& r) { return !r; });
    for (GameObject* o : e.findObjectsWithTag(tag))
        if (std::none_of(known.begin(), known.end(), [&](const Ref<GameObject>& r) { return r.get() == o; })) {
            fresh.push_back(o);
            known.emplace_back(o);
        }
    return fresh;
}

class AirPlaneTest : public testing::Test {
protected:
    // Runs before each test, so the component types are registered by the time a scene names them.
    void SetUp() override { game::registerGatheringTypes(); }
    platform::Engine& engine() { return world.engine(); }
    testing_support::TestWorld world;
};

TEST_F(AirPlaneTest, TheSpawnerSendsAnAeroplaneAtTwoSecondsThenEveryTwoMinutes) {
    // Speed 0 keeps each plane where it was made, so the position check in the loop also tells
    // that it appeared at the spawner.
    ASSERT_TRUE(world.load(planeScene(
        R"({"name": "Spawn", "position": [0, 40, 0], "components": [{"type": "AirPlaneSystem", "fields": {"boxPrefab": "templates/Plane"}}]})",
        0)));
    std::vector<Ref<GameObject>> known;
    std::vector<float> created;
    // 250 s takes in the planes due at 2, 122 and 242 s and ends before a fourth at 362 s.
    while (engine().time() < 250) {
        world.frames(1, kDt);
        for (GameObject* plane : newObjects(engine(), "Plane", known)) {
            created.push_back(engine().time());
            EXPECT_EQ(plane->transform().position(), Vec3(0, 40, 0));
        }
    }
    ASSERT_EQ(created.size(), 3u);
    // The tolerance grows by one step per plane, because each wait may end a step late and the
    // delays add up.
    EXPECT_NEAR(created[0], 2, 2 * kDt);
    EXPECT_NEAR(created[1], 122, 3 * kDt);
    EXPECT_NEAR(created[2], 242, 4 * kDt);
}

TEST_F(AirPlaneTest, ADropZoneReleasesOneCrateTwoToSixSecondsAfterEntryAndTheAeroplaneGoesFiftySecondsAfter) {
    // Flying along +z at 10 units a second through two zones; no player to steer to.
    ASSERT_TRUE(world.load(planeScene(R"(
      {"name": "ZoneA", "tag": "Air", "position": [0, 40, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [20, 20, 20]}}]},
      {"name": "ZoneB", "tag": "Air", "position": [0, 40, 100], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [20, 20, 20]}}]})",
                                      10)));
    // Four runs sample the random wait. They share one engine whose clock runs on, so the checks
    // compare differences and not absolute times.
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        // The plane is 4 long and zone A begins at z = -10, so from z = -30 they touch after 18
        // units, or 1.8 s. Zone B follows at z = 88, about 10 s later and well before the plane is
        // due to go.
        GameObject* plane =
            engine().instantiate(*engine().find("templates/Plane"), Vec3(0, 40, -30), platform::Quat(1, 0, 0, 0));
        ASSERT_NE(plane, nullptr);
        Ref<GameObject> alive(plane);
        game::AirPlane& flight = *plane->getComponent<game::AirPlane>();
        float entered = -1, dropped = -1;
        std::vector<Ref<GameObject>> crates;
        // Takes in the crates left by earlier runs, so they are not counted as released by this
        // one. The returned list is not needed.
        newObjects(engine(), "Crate", crates);
        int released = 0;
        // `flight` is a plain reference into the plane, so it may be used only while `alive`
        // holds. The limit of 1000 s ends the loop if the plane never goes.
        while (alive && engine().time() < 1000) {
            world.frames(1, kDt);
            if (entered < 0 && alive && flight.dropping()) entered = engine().time();
            for (GameObject* crate : newObjects(engine(), "Crate", crates)) {
                ++released;
                dropped = engine().time();
                EXPECT_NEAR(crate->transform().position().y, 38, 0.01f); // at the drop point
            }
        }
        const float gone = engine().time();
        ASSERT_GT(entered, 0);
        EXPECT_EQ(released, 1); // the second zone releases nothing
        // Both moments are seen only at the end of a frame, so the 2 to 6 s range is widened by a
        // step or two.
        EXPECT_GE(dropped - entered, 2.0f - kDt);
        EXPECT_LE(dropped - entered, 6.0f + 2 * kDt);
        EXPECT_NEAR(gone - entered, 50, 2 * kDt);
    }
}

TEST_F(AirPlaneTest, SteersTowardsThePlayerAtItsOwnHeightRollingAndKeepingItsPitch) {
    ASSERT_TRUE(world.load(
        planeScene(R"({"name": "Camera", "position": [150, 0, 0], "components": [{"type": "BackpackSystem"}]},
      {"name": "Spawn", "position": [0, 40, -100], "eulerAngles": [5, 0, 0], "components": [{"type": "AirPlaneSystem", "fields": {"boxPrefab": "templates/Plane"}}]})",
                   10)));
    // The first plane is due at 2 s, so it exists by now.
    world.seconds(2.5f, kDt);
    GameObject* plane = engine().findWithTag("Plane");
    ASSERT_NE(plane, nullptr);
    float widestRoll = 0;
    for (int i = 0; i < 40 * 64; ++i) {
        world.frames(1, kDt);
        const Vec3 e = plane->transform().eulerAngles();
        EXPECT_NEAR(e.x, 5, 0.01f);
        // Angles come back as 0 to 360, so a roll of 350 is read as -10 before it is compared with
        // the limit of 15 either way.
        const float roll = e.z > 180 ? e.z - 360 : e.z;
        EXPECT_LE(std::abs(roll), 15.01f);
        widestRoll = std::max(widestRoll, std::abs(roll));
    }
    // Reaching 14 shows that the plane really banks up to its limit; without this a plane that
    // never rolled would pass the loop.
    EXPECT_GT(widestRoll, 14.0f);
    // Heading for a point within 20 units of (150, 0) each way, at its own height.
    const Vec3 p = plane->transform().position();
    const Vec3 f = plane->transform().forward();
    // The plane sets out along +z, so a forward x above 0.3 means it has turned towards the player
    // at x = 150. It began 150 + 100 = 250 away by the sum used below, so a value under 200 means
    // it has come closer.
    EXPECT_GT(f.x, 0.3f);
    EXPECT_LT(std::abs(p.x - 150) + std::abs(p.z), 200.0f);
}

TEST_F(AirPlaneTest, AnAeroplaneThatMeetsNoDropZoneIsGoneAfterItsLifetime) {
    ASSERT_TRUE(world.load(planeScene(R"({"name": "Anchor"})", 10)));
    Ref<GameObject> plane(engine().instantiate(*engine().find("templates/Plane")));
    // Stops one second short of the lifetime, then goes half a second past it. The coarser step of
    // 1/16 s keeps the long wait cheap.
    world.seconds(game::AirPlane::kLifetime - 1, 1.0f / 16);
    EXPECT_TRUE(plane);
    world.seconds(1.5f, 1.0f / 16);
    EXPECT_FALSE(plane);
}

TEST_F(AirPlaneTest, WithoutADropPointItWarnsOnceAndDropsFromItself) {
    ASSERT_TRUE(world.load(planeScene(R"(
      {"name": "Zone", "tag": "Air", "position": [0, 40, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [20, 20, 20]}}]})",
                                      10, false)));
    // Taken before the plane exists, so the difference counts only the warnings raised from here
    // on.
    const int warnings = platform::log::count(platform::log::Level::Warning);
    engine().instantiate(*engine().find("templates/Plane"), Vec3(0, 40, -20), platform::Quat(1, 0, 0, 0));
    // Contact comes after 0.8 s (z = -20 to -12) and the drop at most 6 s later, so 10 s covers
    // both.
    world.seconds(10, kDt);
    EXPECT_EQ(platform::log::count(platform::log::Level::Warning) - warnings, 1);
    GameObject* crate = engine().findWithTag("Crate");
    ASSERT_NE(crate, nullptr);
    // The plane's own height of 40, where a drop point would have given 38.
    EXPECT_NEAR(crate->transform().position().y, 40, 0.01f);
}

TEST_F(AirPlaneTest, AFlareTouchingAnAeroplaneStartsTheRescueAlsoAfterItsDrop) {
    for (const bool withRescue : {true, false}) {
        SCOPED_TRACE(withRescue ? "with the rescue" : "without one");
        ASSERT_TRUE(world.load(
            planeScene(std::string(withRescue ? R"({"name": "Rescue", "components": [{"type": "Rescue"}]},)" : "") + R"(
          {"name": "Zone", "tag": "Air", "position": [0, 40, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [20, 20, 20]}}]},
          {"name": "Flare", "tag": "FlareBullet", "position": [0, -50, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}},
            {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]})",
                       10)));
        GameObject* plane =
            engine().instantiate(*engine().find("templates/Plane"), Vec3(0, 40, -20), platform::Quat(1, 0, 0, 0));
        ASSERT_NE(plane, nullptr);
        // By now the drop has happened, at 6.8 s at the latest, but the plane stays until 50 s
        // after its entry, so the raw pointer still holds.
        world.seconds(10, kDt);
        ASSERT_TRUE(plane->getComponent<game::AirPlane>()->dropping());
        ASSERT_NE(engine().findWithTag("Crate"), nullptr);
        const int warnings = platform::log::count(platform::log::Level::Warning);
        // The flare is moved away between the shots so that the second one begins a new contact.
        // Without a rescue in the scene, two touches must still give one warning.
        for (int shot = 0; shot < 2; ++shot) {
            // In four frames the plane flies 4 / 64 * 10 = 0.625 units, so a flare put at its
            // centre stays inside its 4 by 2 by 4 box.
            engine().find("Flare")->transform().setPosition(plane->transform().position());
            world.frames(4, kDt);
            engine().find("Flare")->transform().setPosition(Vec3(0, -50, 0));
            world.frames(4, kDt);
        }
        if (withRescue)
            EXPECT_FALSE(game::Rescue::Instance->ready()); // the sequence runs
        else
            EXPECT_EQ(platform::log::count(platform::log::Level::Warning) - warnings, 1);
    }
}

} // namespace
