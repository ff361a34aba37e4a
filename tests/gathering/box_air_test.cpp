/*
 * Follows an air crate from its fall to its end in one of three ways: bobbing on the sea, resting
 * on solid ground until the player touches it, or running out of time. A helper gives the crate's
 * JSON, the shared gathering scene supplies the player and the counters, and the tests step the
 * clock while they read the crate's transform and state. At sea the crate must first sink below a
 * set depth; two seconds later it becomes a kinematic trigger and moves by its own script.
 */
#include "gathering/box_air.h"
#include "gathering_scene.h"

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::BoxAir;
using game::ItemType;
using gathering_test::GatheringScene;
using gathering_test::kDt;
using platform::Vec3;

/// A falling air crate with a parachute child, `height` above the sea at x = 10.
std::string airCrate(float height) {
    // The `chute` field finds the child by the path "Air/Chute", so the crate's name and that path
    // must change together.
    return R"({"name": "Air", "tag": "BoxAir", "position": [10, )" + std::to_string(height) +
           R"(, 0], "components": [
      {"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"drag": 0.5}},
      {"type": "BoxItems", "fields": {"isAir": true}}, {"type": "BoxAir", "fields": {"chute": "Air/Chute"}}],
     "children": [{"name": "Chute", "position": [0, 3, 0]}]})";
}

TEST(BoxAir, FallsIntoTheSeaIsDrawnUpAndBobsTwoSecondsAfterSinkingBelowOneAndAHalf) {
    GatheringScene s(airCrate(8));
    BoxAir& air = *s.world.object("Air").getComponent<BoxAir>();
    platform::Transform& t = s.world.object("Air").transform();
    float sank = -1, floated = -1;
    // Notes the first frame below the sink depth and the first frame afloat. The 20 s limit ends
    // the loop if the crate never floats.
    while (floated < 0 && s.engine().time() < 20) {
        s.frames(1);
        if (sank < 0 && t.position().y < BoxAir::kSinkDepth) sank = s.engine().time();
        if (air.floating()) floated = s.engine().time();
    }
    ASSERT_GT(sank, 0);
    EXPECT_GE(floated - sank, 2.0f);
    EXPECT_LE(floated - sank, 2.0f + 6 * kDt);
    EXPECT_TRUE(s.world.object("Air").getComponent<platform::physics::Collider>()->isTrigger());
    EXPECT_TRUE(s.world.object("Air").getComponent<platform::physics::Rigidbody>()->isKinematic);
    EXPECT_FALSE(s.world.object("Air/Chute").activeSelf());
    EXPECT_GT(t.position().y, -0.2f); // nearly up at 0.05 after two seconds of the pull

    // `lowest` starts above the expected range of 0.12 either way and `highest` below it, so the
    // first sample replaces both.
    float lowest = 1, highest = -1, widestRock = 0;
    const float yaw = t.eulerAngles().y;
    for (int i = 0; i < 30 * 64; ++i) {
        s.frames(1);
        lowest = std::min(lowest, t.position().y);
        highest = std::max(highest, t.position().y);
        // Turns a roll of 350 into -10, so that rocking to either side is measured from upright.
        const float roll = t.eulerAngles().z > 180 ? t.eulerAngles().z - 360 : t.eulerAngles().z;
        widestRock = std::max(widestRock, std::abs(roll));
    }
    EXPECT_NEAR(lowest, -0.12f, 0.005f);
    EXPECT_NEAR(highest, 0.12f, 0.005f);
    EXPECT_LE(widestRock, 10.5f);
    // The lower limit shows that the crate rocks at all; the upper one alone would accept a still
    // crate.
    EXPECT_GT(widestRock, 3.0f);
    EXPECT_NEAR(t.position().x, 10, 0.01f);
    EXPECT_NEAR(t.eulerAngles().y, yaw, 0.5f);
}

TEST(BoxAir, LandingOnABlockOrTheTerrainItStaysWhereItLandedAndCanBePickedUp) {
    for (const char* tag : {"Block", "Terrain"}) {
        SCOPED_TRACE(tag);
        // The ground is 1 high with its centre at -0.5, so its top is at 0 and a crate one unit
        // high comes to rest with its centre at 0.5.
        GatheringScene s(std::string(R"({"name": "Ground", "tag": ")") + tag + R"(", "position": [10, -0.5, 0],
          "components": [{"type": "BoxCollider", "fields": {"size": [6, 1, 6]}}]}, )" +
                         airCrate(4));
        s.seconds(4);
        platform::Transform& t = s.world.object("Air").transform();
        const Vec3 landed = t.position();
        EXPECT_NEAR(landed.y, 0.5f, 0.1f);
        // Six more seconds is longer than the two-second wait at sea, so a crate that wrongly took
        // the ground for water would have moved by now. The positions are compared exactly.
        s.seconds(6);
        EXPECT_EQ(t.position(), landed);
        EXPECT_FALSE(s.world.object("Air").getComponent<BoxAir>()->floating());
        EXPECT_FALSE(s.world.object("Air/Chute").activeSelf());

        // The contents are set by hand, so the amount paid is known and does not depend on a
        // random roll.
        s.crate("Air", {{ItemType::METAL, 3}});
        s.world.object("Body").transform().setPosition(landed + Vec3(0, 0, 0.8f));
        s.frames(4);
        EXPECT_FALSE(s.engine().find("Air"));
        EXPECT_EQ(s.counter(ItemType::METAL), 3);
    }
}

TEST(BoxAir, AnAirCrateNobodyCollectsIsGoneAfterItsLifetime) {
    GatheringScene s(airCrate(8));
    // The crate falls into the sea and floats long before this, so its lifetime must run on
    // through that change of state.
    s.world.seconds(BoxAir::kLifetime - 1, 1.0f / 16);
    EXPECT_TRUE(s.engine().find("Air"));
    s.world.seconds(1.5f, 1.0f / 16);
    EXPECT_FALSE(s.engine().find("Air"));
}

} // namespace
