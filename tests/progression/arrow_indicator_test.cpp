#include "platform/core/engine.h"
#include "progression/arrow_indicator.h"
#include "progression/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using platform::Vec3;

/// An arrow at the origin pointing at Target, turned by the Player's yaw; the first frame is frame 1.
class ArrowTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerProgressionTypes();
        ASSERT_TRUE(world.load(R"({"name": "Test", "objects": [
          {"name": "Player"}, {"name": "Target"}, {"name": "Arrow"},
          {"name": "Indicator", "components": [{"type": "ArrowIndicator", "fields": {"target": "Target:Transform",
            "player": "Player:Transform", "missionLayer": "Arrow:Transform"}}]}]})"));
    }
    /// Where the arrow's tip (its local up) points on screen after the turn.
    platform::Vec2 tip() {
        const Vec3 up = world.object("Arrow").transform().localRotation() * Vec3(0, 1, 0);
        EXPECT_NEAR(up.z, 0, 1e-5f) << "the arrow turns in the screen plane only";
        return {up.x, up.y};
    }
    testing_support::TestWorld world;
};

TEST_F(ArrowTest, TurnsByThePlayersYawLessTheTargetsBearing) {
    const struct {
        float yaw;
        Vec3 target;
    } cases[] = {
        {0, {0, 0, 10}},   {0, {10, 0, 0}},   {90, {10, 0, 0}},
        {-45, {-3, 0, 3}}, {200, {5, 0, -7}}, {30, {0, 40, 10}}, // far above: only the bearing counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.yaw) + " " + std::to_string(c.target.x) + "," + std::to_string(c.target.z));
        world.object("Player").transform().setEulerAngles({0, c.yaw, 0});
        world.object("Target").transform().setPosition(c.target);
        world.frames(5);
        // d runs from the target to the arrow: its bearing, then the turn about the screen's z.
        const float bearing = std::atan2(-c.target.x, -c.target.z);
        const float turn = glm::radians(c.yaw) - bearing;
        const platform::Vec2 t = tip();
        EXPECT_NEAR(t.x, -std::sin(turn), 1e-4f);
        EXPECT_NEAR(t.y, std::cos(turn), 1e-4f);
    }
}

TEST_F(ArrowTest, TurnsOnEveryFifthFrameAndNotWithoutATarget) {
    world.object("Target").transform().setPosition({10, 0, 0});
    world.frames(4);
    EXPECT_EQ(world.object("Arrow").transform().localRotation(), platform::Quat(1, 0, 0, 0)) << "frames 1 to 4";
    world.frames(1);
    const platform::Quat turned = world.object("Arrow").transform().localRotation();
    EXPECT_NE(turned, platform::Quat(1, 0, 0, 0));

    auto* indicator = world.object("Indicator").getComponent<game::ArrowIndicator>();
    indicator->target = {};
    world.object("Player").transform().setEulerAngles({0, 60, 0});
    world.frames(5);
    EXPECT_EQ(world.object("Arrow").transform().localRotation(), turned);
    EXPECT_NEAR(indicator->northDirection.z, 60, 1e-3f) << "the heading is still recorded";
    // A target straight overhead has no bearing: the arrow keeps its last turn.
    indicator->target = world.object("Target").transform();
    world.object("Target").transform().setPosition({0, 30, 0});
    world.frames(5);
    EXPECT_EQ(world.object("Arrow").transform().localRotation(), turned);
}

} // namespace
