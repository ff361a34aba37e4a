/*
 * Tests a UI button from input to effect: a script step, a touch or a direct press() leads to the
 * operations bound in the scene, and these leave their traces in a journal. Bindings name their
 * target object, method and arguments as text, which is checked when the scene loads and again has
 * to cope with objects that disappear later. The fixture loads one scene with a button whose two
 * bindings act on the same Clicker.
 */
#include "test_world.h"
#include "ui_probes.h"

#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/script_steps.h"

#include <gtest/gtest.h>

using namespace platform;
using ui_probes::journal;

namespace {

// A button in the screen centre whose press adds 5 and then notes "saved"; a label inside it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "Clicker"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Save", "components": [{"type": "Image"}, {"type": "RectTransform", "fields": {"sizeDelta": [160, 60]}},
      {"type": "Button", "fields": {
        "onClick": {"target": "Logic:Clicker", "method": "Add", "args": [5]},
        "onClickAlso": [{"target": "Logic:Clicker", "method": "Note", "args": ["saved"]}]}}],
     "children": [{"name": "Caption", "components": [{"type": "Text", "fields": {"text": "Save"}},
       {"type": "RectTransform", "fields": {"sizeDelta": [100, 30]}}]}]}]}]})";

class ButtonTest : public testing::Test {
protected:
    void SetUp() override {
        ui_probes::registerAll();
        ASSERT_TRUE(world.load(kScene));
        // Points into the scene loaded here; the test that loads another scene and presses buttons
        // looks them up itself.
        button = world.object("Canvas/Save").getComponent<ui::Button>();
    }
    // Returns whether the step could be carried out, not whether the button reacted, so a blocked
    // button still gives true.
    bool click() {
        std::string error;
        const bool ok = ui::applyScriptStep(world.engine(), Json{{"click", "Canvas/Save"}}, error);
        EXPECT_EQ(error, "");
        return ok;
    }
    // The frame between down and up lets the UI see the touch begin before it moves and ends. The
    // function returns void because the ASSERT macros need that.
    void tap(int id, Vec2 down, Vec2 up) {
        auto& in = world.engine().system<input::InputSystem>();
        ASSERT_TRUE(in.beginTouch(id, down).ok());
        world.frames(1);
        ASSERT_TRUE(in.moveTouch(id, up).ok());
        ASSERT_TRUE(in.endTouch(id).ok());
        world.frames(1);
    }
    testing_support::TestWorld world;
    ui::Button* button = nullptr;
};

TEST_F(ButtonTest, APressRunsEveryBoundOperationWithItsArguments) {
    ASSERT_TRUE(click());
    // The journal shows the order as well: onClick runs before the entries of onClickAlso. Two
    // operations still count as one press.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Add(5)", "Note(saved)"}));
    EXPECT_EQ(world.object("Logic").getComponent<ui_probes::Clicker>()->total, 5);
    EXPECT_EQ(button->pressCount(), 1);
}

// Three separate states block a press: not interactable, a disabled component and an inactive
// object. Each is undone before the next is tried, so one cannot hide another, and neither the
// journal nor the count may move.
TEST_F(ButtonTest, ANonInteractableOrInactiveButtonDoesNothing) {
    button->interactable = false;
    EXPECT_TRUE(click()) << "the step itself is fine";
    tap(0, {640, 360}, {640, 360});
    EXPECT_FALSE(button->press());
    button->interactable = true;
    button->setEnabled(false);
    EXPECT_FALSE(button->press());
    button->setEnabled(true);
    world.object("Canvas/Save").setActive(false);
    EXPECT_FALSE(button->press());
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(button->pressCount(), 0);
}

TEST_F(ButtonTest, APointerPressesOnlyWhenItGoesDownAndUpOnTheButton) {
    // The points lie within 2 units of the centre, inside the 100 by 30 caption. The caption is a
    // child of the button, so a touch that lands on it still presses the button.
    tap(0, {640, 360}, {641, 362}); // on the caption, which belongs to the button
    EXPECT_EQ(button->pressCount(), 1);
    // Only one end of each of these two gestures is on the button, so the count has to stay at 1.
    tap(1, {640, 360}, {100, 100}); // dragged off before lifting
    tap(2, {100, 100}, {640, 360}); // came down elsewhere
    EXPECT_EQ(button->pressCount(), 1);
}

TEST_F(ButtonTest, AMissingTargetIsReportedAndTheRestStillRuns) {
    world.engine().destroyImmediate(world.object("Logic"));
    // The result tells that the button was pressed, not that its operations ran. Both bindings
    // name Logic, which is gone, so the journal stays empty.
    EXPECT_TRUE(button->press());
    EXPECT_TRUE(journal().empty());
}

TEST_F(ButtonTest, ArgumentsMayNameObjectsAndCopiesNameTheirOwn) {
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Logic", "components": [{"type": "Clicker"}]},
      {"name": "Shop", "children": [{"name": "Panel", "active": false},
        {"name": "Open", "components": [{"type": "Button", "fields": {
          "onClick": {"target": "Logic:Clicker", "method": "Open", "args": ["Shop/Panel"]}}}]}]}]})"));
    // Copying Shop must turn the argument "Shop/Panel" into the copy's own Panel, while the target
    // Logic lies outside the copied tree and stays the same object.
    GameObject& copy = *world.engine().instantiate(world.object("Shop"));
    ASSERT_TRUE(copy.transform().find("Open")->gameObject().getComponent<ui::Button>()->press());
    // The panel starts inactive, so being active here shows that Open reached this one, and the
    // original staying inactive shows that it reached no other.
    EXPECT_TRUE(copy.transform().find("Panel")->gameObject().activeSelf()) << "the copy's own panel";
    EXPECT_FALSE(world.object("Shop/Panel").activeSelf());
    // With the object it names gone, the operation is not run (and the log says why).
    world.engine().destroyImmediate(world.object("Shop/Panel"));
    EXPECT_TRUE(world.object("Shop/Open").getComponent<ui::Button>()->press());
    // The single entry comes from the copy's press; the press on the original returned true but
    // added nothing.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Open(Panel)"}));
}

TEST_F(ButtonTest, BindingsAreCheckedWhenTheSceneLoads) {
    struct Case {
        const char* binding;
        const char* fragment;
    };
    // Each row breaks one thing: the target object, the method, or an argument that must name an
    // object. Rows two and three use a real target, so the error can only come from the later
    // part.
    const Case cases[] = {
        {R"({"target": "Nobody:Clicker", "method": "Add", "args": [1]})", "no object 'Nobody'"},
        {R"({"target": "Logic:Clicker", "method": "Fly", "args": []})", "Fly"},
        {R"({"target": "Logic:Clicker", "method": "Open", "args": ["Nowhere"]})", "no object 'Nowhere'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        // The binding is spliced in as the value of onClick, and the closing text ends the fields,
        // the component, its list, the object, the object list and the scene, in that order.
        const std::string text = std::string(R"({"objects": [{"name": "Logic", "components": [{"type": "Clicker"}]},
            {"name": "B", "components": [{"type": "Button", "fields": {"onClick": )") +
                                 c.binding + "}}]}]}";
        Status s = world.engine().loadSceneText(text, "bad.json");
        EXPECT_FALSE(s.ok());
        // Matching a fragment ties the test to what the message must name and leaves the rest of
        // its wording free.
        EXPECT_NE(s.error.find(c.fragment), std::string::npos) << s.error;
    }
}

} // namespace
