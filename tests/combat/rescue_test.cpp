/*
 * Checks the ending that Rescue plays: RescueOn starts a timed sequence that fades a black overlay
 * in and out and then shows a menu panel. The tests start it on a loaded canvas, advance the world
 * by frames or seconds, and read the overlay's colour, the active flags and ready(). The panel
 * comes about nine seconds after the hit, and a second hit during the sequence starts nothing.
 */
#include "combat/rescue.h"

#include "creature_fixture.h"
#include "platform/ui/graphic.h"

#include <vector>

namespace creature_test {
namespace {

using game::Rescue;

constexpr const char* kRescue = R"({"name": "Ending", "components": [{"type": "Canvas"},
    {"type": "Rescue", "fields": {"panelFade": "Ending/Fade:Image", "panelMenu": "Ending/Menu"}}],
  "children": [
    {"name": "Fade", "active": false, "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]},
    {"name": "Menu", "active": false}]})";

class RescueTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        ASSERT_TRUE(load(kRescue));
        frames(1);
        ASSERT_NE(Rescue::Instance.get(), nullptr);
    }
    Rescue& rescue() { return *Rescue::Instance.get(); }
    float alpha() { return world.object("Ending/Fade").getComponent<ui::Image>()->color.a; }
    bool fadeShown() { return world.object("Ending/Fade").activeSelf(); }
    bool menuShown() { return world.object("Ending/Menu").activeSelf(); }
};

TEST_F(RescueTest, FadesToBlackHoldsFadesBackAndShowsThePanelAboutNineSecondsAfterTheHit) {
    const float hit = engine().time();
    rescue().RescueOn();
    std::vector<float> alphas; // one per frame while the overlay shows
    // Stops after 12 s, so a panel that never comes fails the assertion below instead of hanging
    // the test.
    while (!menuShown() && engine().time() - hit < 12) {
        frames(1);
        if (fadeShown()) {
            const Color c = world.object("Ending/Fade").getComponent<ui::Image>()->color;
            EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0);
            alphas.push_back(c.a);
        }
    }
    ASSERT_TRUE(menuShown());
    // 1 s in, 4 s of black and 1 s out, after about 3 s in which the overlay is not yet shown.
    EXPECT_NEAR(engine().time() - hit, 9, 0.1f);
    EXPECT_FALSE(fadeShown());
    EXPECT_EQ(alpha(), 0);
    // With frames of 1/64 s the sums are exact: 0, 1/64 ... 1 in, 1 for the 4 s, 1 ... 0 out.
    std::vector<float> want;
    for (int i = 0; i <= 64; ++i)
        want.push_back(static_cast<float>(i) * kDt);
    const size_t held = 4 * 64 - 1;
    want.insert(want.end(), held, 1.0f);
    for (int i = 64; i >= 0; --i)
        want.push_back(static_cast<float>(i) * kDt);
    // Two runs of 65 values are compared, one from each end, so at least 130 are needed to keep
    // them apart. What lies between only has to be black.
    ASSERT_GE(alphas.size(), 130u);
    EXPECT_EQ(std::vector<float>(alphas.begin(), alphas.begin() + 65),
              std::vector<float>(want.begin(), want.begin() + 65));
    EXPECT_EQ(std::vector<float>(alphas.end() - 65, alphas.end()), std::vector<float>(want.end() - 65, want.end()));
    for (size_t i = 65; i + 65 < alphas.size(); ++i)
        ASSERT_EQ(alphas[i], 1.0f) << "black frame " << i;
}

TEST_F(RescueTest, TwoHitsTwoSecondsApartStartOneSequenceAndItIsReadyTwentySecondsAfterThePanel) {
    rescue().RescueOn();
    seconds(2);
    rescue().RescueOn();
    while (!menuShown())
        frames(1);
    const float shown = engine().time();
    world.object("Ending/Menu").setActive(false);
    // A second sequence would run 2 s behind the first and show the panel again within these 3 s.
    seconds(3);
    EXPECT_FALSE(fadeShown()); // the second hit started nothing
    EXPECT_FALSE(menuShown());
    seconds(16.9f - 3);
    EXPECT_FALSE(rescue().ready());
    // Measured from the time the panel came, so rounding in the earlier waits does not add up.
    seconds(20.1f - (engine().time() - shown));
    EXPECT_TRUE(rescue().ready());
}

TEST_F(RescueTest, DisablingItMidwayClearsTheScreenAndLetsTheNextHitStartAgain) {
    rescue().RescueOn();
    seconds(5);
    ASSERT_TRUE(fadeShown());
    world.object("Ending").setActive(false);
    EXPECT_TRUE(rescue().ready());
    EXPECT_FALSE(fadeShown());
    EXPECT_EQ(alpha(), 0);
    world.object("Ending").setActive(true);
    rescue().RescueOn();
    EXPECT_FALSE(rescue().ready());
    seconds(9.1f);
    EXPECT_TRUE(menuShown());
}

TEST_F(RescueTest, TheFadeEndsEvenWhenFramesTakeNoTime) {
    rescue().RescueOn();
    seconds(3.1f);
    ASSERT_TRUE(fadeShown());
    // Frames of no time still move the fade by at least kMinFadeStep, so 1 / kMinFadeStep of them
    // are enough to finish it, with two to spare.
    frames(int(1 / Rescue::kMinFadeStep) + 2, 0);
    EXPECT_EQ(alpha(), 1); // past the fade-in, into the black
}

} // namespace
} // namespace creature_test
