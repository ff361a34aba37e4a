/*
 * Checks the JSON steps that drive input from a script. Each test passes a step's text to the
 * fixture, which parses it and applies it to the engine, then reads the input system, mostly after
 * a frame has run. Steps come in two kinds, script input and input marked as coming from a device,
 * and a virtual axis ranks between them. The last tests cover steps that are not about input and
 * input steps with mistakes in them.
 */
#include "test_world.h"
#include "ui_probes.h"

#include "platform/input/input_system.h"
#include "platform/ui/script_steps.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ScriptStepsTest : public testing::Test {
protected:
    void SetUp() override {
        ui_probes::registerAll();
        ASSERT_TRUE(world.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Plain", "components": [{"type": "Image"}]}]}]})"));
    }
    // There are three outcomes: true when the step was applied, false with a message when an input
    // step is malformed, and false with an empty error when the step is of some other kind.
    // Callers need the error text to tell the last two apart.
    bool apply(const char* text, std::string& error) {
        return ui::applyScriptStep(world.engine(), Json::parse(text), error);
    }
    input::InputSystem& in() { return world.engine().system<input::InputSystem>(); }
    testing_support::TestWorld world;
};

TEST_F(ScriptStepsTest, InputStepsReachTheInputSystemInTheNextFrame) {
    std::string error;
    ASSERT_TRUE(apply(R"({"axis": "Vertical", "value": 1})", error)) << error;
    ASSERT_TRUE(apply(R"({"button": "Jump", "state": "press"})", error)) << error;
    ASSERT_TRUE(apply(R"({"touch": {"id": 0, "phase": "began", "x": 10, "y": 20}})", error)) << error;
    // The axis value is readable before any frame; the button and the touch are checked after one.
    EXPECT_FLOAT_EQ(in().axis("Vertical"), 1);
    world.frames(1);
    EXPECT_TRUE(in().buttonDown("Jump"));
    ASSERT_EQ(in().touchCount(), 1);
    EXPECT_EQ(in().touch(0)->position, Vec2(10, 20));

    ASSERT_TRUE(apply(R"({"touch": {"id": 0, "phase": "moved", "x": 30, "y": 20}})", error)) << error;
    ASSERT_TRUE(apply(R"({"touch": {"id": 0, "phase": "ended"}})", error)) << error;
    ASSERT_TRUE(apply(R"({"axis": "Vertical", "value": null})", error)) << error;
    ASSERT_TRUE(apply(R"({"button": "Fire1", "state": "down"})", error)) << error;
    world.frames(1);
    // No step released Jump. A "press" holds the button for one frame and lets go by itself,
    // unlike "down", which Fire1 uses.
    EXPECT_FALSE(in().button("Jump"));
    EXPECT_TRUE(in().button("Fire1"));
    EXPECT_EQ(in().touch(0)->phase, input::TouchPhase::Ended);
    // The "ended" step gave no x or y, so the touch ends where the move in the same frame left it.
    EXPECT_EQ(in().touch(0)->position, Vec2(30, 20));
    // A null value takes the script's 1 away, and with no other source the axis falls back to 0.
    EXPECT_FLOAT_EQ(in().axis("Vertical"), 0);
}

TEST_F(ScriptStepsTest, DeviceStepsWriteWhatTheWindowWould) {
    // A touch pad's axis wins over the device axis while it reads non-zero, not over a script's.
    auto pad = input::InputSystem::createVirtualAxis("Horizontal");
    ASSERT_TRUE(in().registerVirtualAxis(pad));
    pad->update(0.5f);
    std::string error;
    ASSERT_TRUE(apply(R"({"axis": "Horizontal", "value": -1, "device": true})", error)) << error;
    ASSERT_TRUE(apply(R"({"button": "Jump", "state": "down", "device": true})", error)) << error;
    ASSERT_TRUE(apply(R"({"pointer": [0.25, -1]})", error)) << error;
    ASSERT_TRUE(apply(R"({"pointer": [0.5, 0]})", error)) << error;
    ASSERT_TRUE(apply(R"({"touch": {"id": 2, "phase": "began", "x": 5, "y": 6}})", error)) << error;
    world.frames(1);
    EXPECT_FLOAT_EQ(in().axis("Horizontal"), 0.5f);
    pad->update(0);
    // The pad reads zero now, so the device value shows through at once, without another frame.
    EXPECT_FLOAT_EQ(in().axis("Horizontal"), -1);
    EXPECT_TRUE(in().buttonDown("Jump"));
    // Pointer steps within one frame add up: 0.25 + 0.5 = 0.75 across and -1 + 0 = -1 down.
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 0.75f);
    EXPECT_FLOAT_EQ(in().axis("Mouse Y"), -1);

    ASSERT_TRUE(apply(R"({"touch": {"id": 2, "phase": "canceled"}})", error)) << error;
    ASSERT_TRUE(apply(R"({"button": "Jump", "state": "up", "device": true})", error)) << error;
    world.frames(1);
    // The argument is a place in the list of current touches, not an id: this touch has id 2. A
    // canceled touch stays listed for the frame in which it is canceled and keeps its last
    // position.
    EXPECT_EQ(in().touch(0)->phase, input::TouchPhase::Canceled);
    EXPECT_EQ(in().touch(0)->position, Vec2(5, 6));
    EXPECT_TRUE(in().buttonUp("Jump"));
    // Pointer motion counts for one frame only, and no pointer step came before this one.
    EXPECT_FLOAT_EQ(in().axis("Mouse X"), 0);
}

TEST_F(ScriptStepsTest, OtherStepsAreLeftAlone) {
    // The last two texts are not objects at all. The bare string "axis" matches a step's key and
    // must still not be taken for an axis step.
    for (const char* text : {R"({"frames": 3})", R"({"call": "@X.Y", "args": []})", R"([1, 2])", R"("axis")"}) {
        // Starts out filled to show that the error is cleared even when the step is declined.
        std::string error = "stale";
        EXPECT_FALSE(apply(text, error)) << text;
        EXPECT_EQ(error, "") << text;
    }
}

TEST_F(ScriptStepsTest, MalformedInputStepsSayWhatIsWrong) {
    struct Case {
        const char* step;
        const char* error;
    };
    // No row succeeds, so no touch ever begins, which the rows for touches 3 and 7 rely on. 1e39
    // is a valid JSON number but lies above the largest float, about 3.4e38, so it must be refused
    // before it turns into infinity. Canvas/Plain exists but carries only an Image, which
    // separates a missing object from a missing Button.
    const Case cases[] = {
        {R"({"axis": 3, "value": 1})", "\"axis\" needs an axis name"},
        {R"({"axis": "Vertical"})", "axis step needs a \"value\""},
        {R"({"axis": "Vertical", "value": "up"})", "axis \"value\" must be a number or null"},
        {R"({"axis": "Mouse X", "value": 1e39})", "axis \"value\" must be a finite number"},
        {R"({"axis": "Vertical", "value": 1, "frames": 2})", "unexpected key \"frames\" in an input step"},
        {R"({"button": "Fire1"})", "button \"state\" must be \"down\", \"up\" or \"press\""},
        {R"({"button": "Fire1", "state": "held"})", "button \"state\" must be \"down\", \"up\" or \"press\""},
        {R"({"touch": [0, 1]})", "\"touch\" must be an object with id, phase, x and y"},
        {R"({"touch": {"phase": "began", "x": 1, "y": 1}})", "touch needs an integer \"id\""},
        {R"({"touch": {"id": 0, "phase": "lifted"}})",
         "touch \"phase\" must be \"began\", \"moved\", \"ended\" or \"canceled\""},
        {R"({"touch": {"id": 0, "phase": "canceled", "x": 1, "y": 1}})", "a canceled touch takes no \"x\" or \"y\""},
        {R"({"touch": {"id": 3, "phase": "canceled"}})", "touch 3 canceled without having begun"},
        {R"({"axis": "Vertical", "value": null, "device": true})", "a device axis \"value\" must be a number"},
        {R"({"axis": "Vertical", "value": 1, "device": 1})", "\"device\" is true or left out"},
        {R"({"button": "Fire1", "state": "press", "device": true})",
         "a device button \"state\" must be \"down\" or \"up\""},
        {R"({"pointer": [1]})", "\"pointer\" needs [DX, DY], the mouse's motion in pointer axis units"},
        {R"({"touch": {"id": 0, "phase": "began", "x": 1}})", "touch needs \"x\" and \"y\""},
        {R"({"touch": {"id": 0, "phase": "began", "x": "1", "y": 1}})",
         "touch \"x\" and \"y\" must be numbers (pixels)"},
        {R"({"touch": {"id": 0, "phase": "began", "x": 1e39, "y": 1}})",
         "touch \"x\" and \"y\" must be finite numbers (pixels)"},
        {R"({"touch": {"id": 0, "phase": "ended", "x": 1, "y": -1e39}})",
         "touch \"x\" and \"y\" must be finite numbers (pixels)"},
        {R"({"touch": {"id": -1, "phase": "began", "x": 1, "y": 1}})", "touch \"id\" must be within 0..1000"},
        {R"({"touch": {"id": 7, "phase": "moved", "x": 1, "y": 1}})", "touch 7 moved without having begun"},
        {R"({"click": "Canvas/Nope"})", "click: no object at \"Canvas/Nope\""},
        {R"({"click": "Canvas/Plain"})", "click: \"Canvas/Plain\" has no Button"},
        {R"({"click": ""})", "\"click\" needs an object path"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(apply(c.step, error)) << c.step;
        // The whole message is compared, so a change of wording in the step code has to be made
        // here too.
        EXPECT_EQ(error, c.error) << c.step;
    }
}

} // namespace
