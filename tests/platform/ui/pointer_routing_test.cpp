#include "test_world.h"
#include "ui_probes.h"

#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/interface_system.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using ui_probes::journal;

namespace {

// Two canvases; on the lower one a full-screen back panel, a left pad and a right pad that
// overlaps a see-through label; on the upper one (sort order 5) a popup over the screen centre.
constexpr const char* kScene = R"({"objects": [
  {"name": "Top", "components": [{"type": "Canvas", "fields": {"sortOrder": 5}}], "children": [
    {"name": "Popup", "components": [{"type": "Image"}, {"type": "PointerProbe"},
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}]}]},
  {"name": "Main", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "Image"}, {"type": "PointerProbe"},
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]},
    {"name": "LeftPad", "components": [{"type": "Image"}, {"type": "PointerProbe"},
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0],
        "sizeDelta": [0, 0]}}]},
    {"name": "RightPad", "components": [{"type": "Image"}, {"type": "PointerProbe"},
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [0, 0],
        "sizeDelta": [0, 0]}}]},
    {"name": "Label", "components": [{"type": "Text", "fields": {"raycastTarget": false}}, {"type": "PointerProbe"},
      {"type": "RectTransform", "fields": {"anchoredPosition": [400, 0], "sizeDelta": [300, 300]}}]}]}]})";

class PointerRoutingTest : public testing::Test {
protected:
    void SetUp() override {
        ui_probes::registerAll();
        ASSERT_TRUE(world.load(kScene));
    }
    input::InputSystem& in() { return world.engine().system<input::InputSystem>(); }
    testing_support::TestWorld world;
};

TEST_F(PointerRoutingTest, EachPointerGoesToTheTopmostTargetAndComesUpWhereItWentDown) {
    ASSERT_TRUE(in().beginTouch(0, {100, 100}).ok());  // left pad (drawn over the back panel)
    ASSERT_TRUE(in().beginTouch(1, {1100, 300}).ok()); // right pad, through the see-through label
    ASSERT_TRUE(in().beginTouch(2, {640, 360}).ok());  // the popup on the higher canvas
    world.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"LeftPad.down#0", "RightPad.down#1", "Popup.down#2"}));

    // Finger 0 slides over to the right pad and lifts there: the left pad still gets the up.
    journal().clear();
    ASSERT_TRUE(in().moveTouch(0, {1000, 100}).ok());
    ASSERT_TRUE(in().endTouch(0).ok());
    ASSERT_TRUE(in().endTouch(1).ok());
    world.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"LeftPad.up#0", "RightPad.up#1"}));
    const ui::PointerEvent& e = world.object("Main/LeftPad").getComponent<ui_probes::PointerProbe>()->last;
    EXPECT_EQ(e.pressPosition, Vec2(100, 100));
    EXPECT_EQ(e.position, Vec2(1000, 100));
    EXPECT_EQ(e.current.get(), &world.object("Main/RightPad"));
    EXPECT_EQ(e.pressed.get(), &world.object("Main/LeftPad"));
}

TEST_F(PointerRoutingTest, APointerMeetsWhatChangedSinceTheLastFrameWhereItNowIs) {
    // Between frames (as a script step or a fixed update would) the popup moves and the screen grows.
    world.frames(1);
    world.object("Top/Popup").getComponent<ui::RectTransform>()->setAnchoredPosition({-500, 0});
    world.engine().setScreenSize(2560, 1440);
    ASSERT_TRUE(in().beginTouch(0, {280, 720}).ok());  // where the popup now is: (640 - 500) × 2
    ASSERT_TRUE(in().beginTouch(1, {1280, 720}).ok()); // where it was: the label over the right pad
    world.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Popup.down#0", "RightPad.down#1"}));
}

TEST_F(PointerRoutingTest, HiddenAndDisabledElementsLetPointersThrough) {
    auto& system = world.engine().system<ui::InterfaceSystem>();
    EXPECT_EQ(system.raycast({640, 360}), &world.object("Top/Popup"));
    world.object("Top").getComponent<ui::Canvas>()->setEnabled(false);
    EXPECT_EQ(system.raycast({640, 360}), &world.object("Main/RightPad"));
    world.object("Main/RightPad").setActive(false);
    EXPECT_EQ(system.raycast({700, 360}), &world.object("Main/Back"));
    world.object("Main/Back").getComponent<ui::Image>()->raycastTarget = false;
    EXPECT_EQ(system.raycast({700, 360}), nullptr);

    // Sort order, not scene order, puts a canvas on top.
    world.object("Top").getComponent<ui::Canvas>()->setEnabled(true);
    world.object("Top").getComponent<ui::Canvas>()->sortOrder = -1;
    EXPECT_EQ(system.raycast({100, 360}), &world.object("Main/LeftPad"));
}

TEST_F(PointerRoutingTest, MouseAndComponentsThatAreOffGetNothing) {
    world.object("Main/LeftPad").getComponent<ui_probes::PointerProbe>()->setEnabled(false);
    in().setMousePosition({100, 100});
    in().setMouseButton(0, true);
    ASSERT_TRUE(in().beginTouch(4, {1100, 50}).ok());
    world.frames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"RightPad.down#4"}));
    EXPECT_EQ(world.engine().system<ui::InterfaceSystem>().pressedBy(input::kMousePointerId),
              &world.object("Main/LeftPad"));
}

TEST_F(PointerRoutingTest, APointerWhoseTargetIsDestroyedComesUpQuietly) {
    ASSERT_TRUE(in().beginTouch(0, {640, 360}).ok());
    world.frames(1);
    world.engine().destroy(world.object("Top/Popup"));
    world.frames(1);
    journal().clear();
    ASSERT_TRUE(in().endTouch(0).ok());
    world.frames(1);
    EXPECT_TRUE(journal().empty());
}

TEST(DrawOrderTest, EqualSortOrdersDrawInSceneOrderWhicheverCanvasWokeFirst) {
    ui_probes::registerAll();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [
      {"name": "First", "active": false, "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "Image"}]}]},
      {"name": "Holder", "children": [{"name": "Second", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "Image"}, {"type": "Canvas"}], "children": [
          {"name": "B2", "components": [{"type": "Text"}]}]}]}]},
      {"name": "Third", "components": [{"type": "Canvas", "fields": {"sortOrder": -1}}], "children": [
        {"name": "C", "components": [{"type": "Image"}]}]}]})"));
    world.object("First").setActive(true); // wakes last, but comes first in the scene
    world.frames(1);
    std::vector<std::string> drawn;
    for (const ui::Graphic* g : world.engine().system<ui::InterfaceSystem>().graphicsInDrawOrder())
        drawn.push_back(g->gameObject().name());
    EXPECT_EQ(drawn, (std::vector<std::string>{"C", "A", "B", "B2"})) << "a nested canvas draws with its root";
}

} // namespace
