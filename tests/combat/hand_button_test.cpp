#include "combat/hand_button.h"

#include "combat/register_types.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A 100 × 100 button at the bottom-right corner of the 1280 × 720 screen.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Fire", "components": [{"type": "Image"}, {"type": "HandButton"},
    {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 100]}}]}]}]})";

TEST(HandButton, HoldsFireWhileTheFingerThatPressedItStaysDownBesideTheMouse) {
    game::registerCombatTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(kScene));
    world.frames(1);
    auto& in = world.engine().system<input::InputSystem>();

    ASSERT_TRUE(in.beginTouch(3, {1230, 50}).ok());
    world.frames(1);
    EXPECT_TRUE(in.button("Fire1"));
    // The press reaches the button after this frame's edges were taken: it counts as pressed in the next.
    world.frames(1);
    EXPECT_TRUE(in.buttonDown("Fire1"));
    // A second finger lifting elsewhere does not let it go; the pressing finger does, even off the button.
    ASSERT_TRUE(in.beginTouch(4, {100, 100}).ok());
    world.frames(1);
    ASSERT_TRUE(in.endTouch(4).ok());
    world.frames(1);
    EXPECT_TRUE(in.button("Fire1"));
    ASSERT_TRUE(in.moveTouch(3, {600, 300}).ok());
    ASSERT_TRUE(in.endTouch(3).ok());
    world.frames(2);
    EXPECT_FALSE(in.button("Fire1"));

    // The mouse's own "Fire1" still works beside it; a disabled button lets go and leaves the name free.
    in.setDeviceButton("Fire1", true);
    world.frames(1);
    EXPECT_TRUE(in.button("Fire1"));
    in.setDeviceButton("Fire1", false);
    ASSERT_TRUE(in.beginTouch(5, {1230, 50}).ok());
    world.frames(1);
    world.object("Canvas/Fire").getComponent<game::HandButton>()->setEnabled(false);
    world.frames(1);
    EXPECT_FALSE(in.button("Fire1"));
    EXPECT_FALSE(in.virtualButtonExists("Fire1"));
}

} // namespace
