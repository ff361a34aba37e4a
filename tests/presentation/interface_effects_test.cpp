/*
 * Checks three interface effects and an on-screen hint: a button that pulses, one that pops in
 * after a delay, one that plays a sound, and a strip drawn over the bottom of the screen. SetUp
 * loads the scene and runs one frame, so the components have started before a test touches them.
 * Results are read from transform scales, the recording audio backend and the overlay's list of
 * items.
 */
#include "presentation/interface_effects.h"

#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/overlay.h"
#include "presentation/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

// Pop starts inactive so that the test decides when its delay begins.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pulse", "components": [{"type": "Image"}, {"type": "ButtonScaling", "fields": {"maxSize": 0.1, "speed": 3}}]},
    {"name": "Pop", "active": false, "components": [{"type": "Image"}, {"type": "ButtonShowTween", "fields": {"order": 4}}]},
    {"name": "Click", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "PlayButtonSound", "fields": {"btnSource": "Canvas/Click:AudioSource", "clip": "sounds/click"}}]}]},
  {"name": "Hint", "components": [{"type": "GUIUtils"}]}]})";

class InterfaceEffectsTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerPresentationTypes();
        ASSERT_TRUE(world.load(kScene));
        world.frames(1);
    }
    float scaleOf(const char* path) { return world.object(path).transform().localScale().x; }
    testing_support::TestWorld world;
};

TEST_F(InterfaceEffectsTest, APulsingButtonScalesWithTheGameTime) {
    world.seconds(0.4f);
    // Uses the engine's clock and not 0.4, because SetUp has already run a frame.
    EXPECT_FLOAT_EQ(scaleOf("Canvas/Pulse"), 1 + 0.1f * std::sin(world.engine().time() * 3));
}

TEST_F(InterfaceEffectsTest, OrderFourPopsInAfterThreeTenthsOfASecondAndShrinksAwayWhenDisabled) {
    auto& pop = world.object("Canvas/Pop");
    pop.setActive(true);
    // No frame has run since the activation, so enabling itself must set the scale to 0; otherwise
    // the button would be seen at full size before its delay.
    EXPECT_EQ(scaleOf("Canvas/Pop"), 0);
    world.seconds(0.29f);
    EXPECT_EQ(scaleOf("Canvas/Pop"), 0) << "still waiting";
    // 0.29 and 0.11 make 0.4 s, which is 0.1 s past the 0.3 s delay.
    world.seconds(0.11f); // a tenth of a second into the elastic curve, which overshoots there
    EXPECT_GT(scaleOf("Canvas/Pop"), 1.2f);
    world.seconds(1);
    EXPECT_FLOAT_EQ(scaleOf("Canvas/Pop"), 1);
    pop.setActive(false);
    // Hiding resets the scale at once, again without a frame in between.
    EXPECT_EQ(scaleOf("Canvas/Pop"), 0);
    pop.setActive(true);
    world.seconds(0.2f);
    EXPECT_EQ(scaleOf("Canvas/Pop"), 0) << "each showing waits again";
}

TEST_F(InterfaceEffectsTest, AClickPlaysItsSoundOnceAndTheHintCoversTheBottomOfTheScreen) {
    world.object("Canvas/Click").getComponent<game::PlayButtonSound>()->PlaySound();
    const auto plays = world.engine().system<audio::AudioSystem>().recording()->playsOf("Canvas/Click");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_EQ(plays[0].clip, "sounds/click");
    world.frames(1);
    const auto& items = world.engine().system<ui::Overlay>().items();
    // Two frames have run by now, yet just the strip and its text are listed, so items do not pile
    // up from frame to frame.
    ASSERT_EQ(items.size(), 2u);
    const float w = static_cast<float>(world.engine().screenWidth()),
                h = static_cast<float>(world.engine().screenHeight());
    EXPECT_EQ(items[0].rect, (ui::Rect{0, h - 45, w, 45}));
    // The strip is 45 high and its text starts 10 below the strip's top edge.
    EXPECT_EQ(items[1].rect.y, h - 35);
    EXPECT_EQ(items[1].text, "INFO: Moving the Character with keyboard arrows.");
}

} // namespace
