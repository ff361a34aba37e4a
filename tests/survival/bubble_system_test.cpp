/*
 * Checks when bubbles are released, how long they live and how they move, by switching the emitter
 * on and off and stepping the engine. The fixture loads a small canvas with an inactive emitter,
 * so a test decides when its timer starts.
 */
#include "survival/bubble_system.h"

#include "platform/core/engine.h"
#include "survival/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A power of two, so summing frame times adds no rounding error.
constexpr float kDt = 1.0f / 64;

// The prototype sits under an inactive parent, one level below the canvas.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Prototypes", "active": false, "children": [
      {"name": "Bubble", "components": [{"type": "Image"}, {"type": "Bubble"}]}]},
    {"name": "Bubbles", "active": false, "components": [
      {"type": "BubbleSystem", "fields": {"bubble": "Canvas/Prototypes/Bubble", "mainCanvas": "Canvas:Canvas"}}]}]}]})";

class BubbleTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerSurvivalTypes();
        ASSERT_TRUE(world.load(kScene));
    }
    /// Live bubbles released onto the canvas.
    int bubbles() {
        int n = 0;
        // Looks at direct children only, which leaves the prototype out of the count.
        for (const auto& c : world.object("Canvas").children())
            if (c->alive() && c->getComponent<game::Bubble>()) ++n;
        return n;
    }
    void seconds(float s) { world.seconds(s, kDt); }
    testing_support::TestWorld world;
};

TEST_F(BubbleTest, FiveSecondsOfActiveTimeReleaseThreeBurstsOfFourThatLastThreeSecondsEach) {
    world.object("Canvas/Bubbles").setActive(true);
    struct Check {
        float at;
        int alive;
    };
    // Bursts at about 0, 2 and 4 s; each bubble goes 3 s after its release.
    const Check checks[] = {{0.1f, 4}, {1.9f, 4}, {2.2f, 8}, {3.2f, 4}, {4.2f, 8}, {4.95f, 8}};
    for (const Check& c : checks) {
        SCOPED_TRACE(c.at);
        // The times are absolute, so each step runs just the difference. At 3.2 s the first burst
        // has gone and the one from 2 s remains, hence 4; at 4.2 s the third has joined it, hence
        // 8.
        seconds(c.at - world.engine().time());
        EXPECT_EQ(bubbles(), c.alive) << world.engine().time();
    }
    world.object("Canvas/Bubbles").setActive(false);
    // Long enough for the burst from about 4 s, which ends near 7 s; the clock reaches about 8.45
    // s.
    seconds(3.5f);
    EXPECT_EQ(bubbles(), 0); // twelve released, all gone, and none while inactive
}

TEST_F(BubbleTest, BubblesStartInAStripBelowTheScreenAndRiseSwayingAboutWhereTheyStarted) {
    world.object("Canvas/Bubbles").setActive(true);
    world.frames(1, kDt);
    std::vector<std::pair<Transform*, Vec3>> start;
    for (const auto& c : world.object("Canvas").children())
        if (c->getComponent<game::Bubble>()) start.emplace_back(&c->transform(), c->transform().position());
    ASSERT_EQ(start.size(), 4u);
    for (const auto& [t, p] : start) {
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 1280);
        EXPECT_GE(p.y, -200);
        EXPECT_LE(p.y, 0);
    }
    // One second is well within the three a bubble lives, so the stored pointers are still good.
    world.seconds(1, kDt);
    for (const auto& [t, p] : start) {
        const Vec3 now = t->position();
        // The rise is 200 to 400 units a second, with slack for whole frames: 193.75 to 406.25
        // here.
        EXPECT_GE(now.y - p.y, 200 * (1 - 2 * kDt));
        EXPECT_LE(now.y - p.y, 400 * (1 + kDt));
        EXPECT_LE(std::abs(now.x - p.x), 200.0f); // the sway is centred on the first frame's x
    }
}

TEST_F(BubbleTest, TheTimerKeepsItsValueWhileTheEmitterIsInactive) {
    world.object("Canvas/Bubbles").setActive(true);
    seconds(1); // first burst at 0; 1 s to the next
    world.object("Canvas/Bubbles").setActive(false);
    // Outlasts the first burst, so any bubble seen later must come from a new one.
    seconds(5);
    ASSERT_EQ(bubbles(), 0);
    world.object("Canvas/Bubbles").setActive(true);
    // Leaves about 0.1 s on the timer; the next 0.2 s crosses it. A timer that ran on or restarted
    // while inactive would fail one of the two checks.
    seconds(0.9f);
    EXPECT_EQ(bubbles(), 0);
    seconds(0.2f);
    EXPECT_EQ(bubbles(), 4);
}

} // namespace
