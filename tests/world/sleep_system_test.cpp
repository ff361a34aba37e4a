/*
 * Follows one sleep from start to finish: the view switches to the sleep camera and the clock is
 * sped up for six seconds, then the player wakes and a ten-second rest bars the bed. The sleep
 * acts on the clock through its speed and isSleeping, so the tests read both next to the canvases
 * and the caption. Any stop on the way has to put all of that back.
 */
#include "world/sleep_system.h"

#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "world_fixture.h"

namespace world_test {
namespace {

class SleepTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Speed 10 gives a sleep speed of 170, and 80000 plus the 1020 clock seconds of a sleep
        // stays short of midnight, so the time can be compared by plain subtraction.
        load(80000, 10);
        // The bars start well below full, so that a refill shows.
        for (const char* bar : {"Canvas/Health", "Canvas/Hunger", "Canvas/Oxygen"})
            image(bar).setFillAmount(0.3f);
    }
    game::SleepSystem& sleep() { return *world.object("Clock").getComponent<game::SleepSystem>(); }
    ui::Image& image(const char* path) { return *world.object(path).getComponent<ui::Image>(); }
    // Reads the component's enabled flag, unlike shown(), which reads the object's active flag:
    // the sleep switches canvases by component and the player and camera by object.
    bool canvas(const char* path) { return world.object(path).getComponent<ui::Canvas>()->enabled(); }
    const std::string& caption() { return world.object("SleepCanvas/Caption").getComponent<ui::Text>()->text; }
    /// The player, the sleep view and the two canvases are as they are awake.
    void expectAwake() {
        EXPECT_TRUE(shown("Player"));
        EXPECT_FALSE(shown("SleepCamera"));
        EXPECT_TRUE(canvas("Player/Hud"));
        EXPECT_FALSE(canvas("SleepCanvas"));
        // The speed load() was given in SetUp, so a sleep must restore the old speed and not a
        // fixed one.
        EXPECT_EQ(clock().speed, 10);
    }
};

TEST_F(SleepTest, SixSecondsOfSleepRunTheClock102TimesItsSpeedAndFillTheBars) {
    // Read before the sleep starts, as the point from which the sleep camera's offset is measured.
    const Vec3 eye = world.object("Player/Camera").transform().position();
    const float start = clock().time;
    sleep().Sleep();
    EXPECT_FALSE(shown("Player"));
    EXPECT_TRUE(shown("SleepCamera"));
    EXPECT_TRUE(canvas("SleepCanvas"));
    EXPECT_FALSE(canvas("Player/Hud"));
    EXPECT_EQ(clock().speed, 170);
    EXPECT_FALSE(clock().isSleeping);
    EXPECT_NEAR(glm::distance(world.object("SleepCamera").transform().position(), eye + Vec3(0, 2.8f, -12)), 0, 1e-4f);
    while (!shown("Player"))
        world.frames(1);
    // Six seconds at 17 times the speed make 102 seconds' worth, 1020 at speed 10. One frame of
    // sleep moves the clock by 170 / 60, about 2.8, and two such frames are allowed for.
    EXPECT_NEAR(clock().time - start, 102 * 10, 170.0f / 60 * 2); // within a frame at either end
    EXPECT_EQ(caption(), "Sleep......");
    expectAwake();
    for (const char* bar : {"Canvas/Health", "Canvas/Hunger", "Canvas/Oxygen"})
        EXPECT_NEAR(image(bar).fillAmount(), 1, 1e-4f) << bar;
}

TEST_F(SleepTest, SleepIsIgnoredWhileOneRunsOrRestsAndTheBedWaitsTenSecondsAfterWaking) {
    sleep().Sleep();
    world.seconds(2);
    sleep().Sleep();
    EXPECT_EQ(clock().speed, 170) << "not 17 × 17";
    // 6.3 s in all: just after waking and early in the rest, which lasts until about 16 s.
    world.seconds(4.3f);
    expectAwake();
    EXPECT_FALSE(shown("Canvas/SleepButton")) << "hidden when the sleep started";
    sleep().Sleep();
    EXPECT_TRUE(shown("Player")) << "resting: no second sleep";
    EXPECT_EQ(caption(), "Sleep......");
    world.seconds(9.5f); // the bed is in view all along, and the button stays hidden
    EXPECT_FALSE(shown("Canvas/SleepButton"));
    EXPECT_FALSE(clock().isSleeping);
    // Brings the total to 16.3 s, past the end of the rest.
    world.seconds(0.5f);
    EXPECT_TRUE(clock().isSleeping);
    EXPECT_EQ(caption(), "Sleep");
    // Five frames include one bed check, which is what brings the button back.
    world.frames(5);
    EXPECT_TRUE(shown("Canvas/SleepButton"));
}

TEST_F(SleepTest, StoppingTheClockOrTheSleepMidwayWakesThePlayer) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the world is
        // passed in instead.
        void (*stop)(testing_support::TestWorld&);
    };
    const Case cases[] = {
        {"the clock disabled",
         [](testing_support::TestWorld& w) {
             w.object("Clock").getComponent<game::DayNightCycle>()->setEnabled(false);
         }},
        {"the sleep disabled",
         [](testing_support::TestWorld& w) { w.object("Clock").getComponent<game::SleepSystem>()->setEnabled(false); }},
        {"their object deactivated", [](testing_support::TestWorld& w) { w.object("Clock").setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(80000, 10);
        // Both passes use the scene loaded for the case, so the second also proves that a stopped
        // sleep can be started again.
        for (bool resting : {false, true}) {
            SCOPED_TRACE(resting);
            sleep().Sleep();
            // 2 s falls within the sleep and 7 s within the rest. In the rest the player is
            // already up, so there it is isSleeping, the caption and busy() that show the stop
            // took effect.
            world.seconds(resting ? 7 : 2);
            c.stop(world);
            expectAwake();
            EXPECT_TRUE(clock().isSleeping);
            EXPECT_EQ(caption(), "Sleep");
            EXPECT_FALSE(sleep().busy());
            // All three switches are turned back on whichever one the case used, so the next pass
            // starts from a running clock.
            world.object("Clock").setActive(true);
            world.object("Clock").getComponent<game::DayNightCycle>()->setEnabled(true);
            world.object("Clock").getComponent<game::SleepSystem>()->setEnabled(true);
        }
    }
}

} // namespace
} // namespace world_test
