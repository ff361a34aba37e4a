/*
 * Feeds an input system through an engine and checks what a game would read back. Devices, virtual
 * controls and scripts write between frames, and running a frame turns the gathered pointer
 * motion, button edges and touch events into that frame's state. Virtual and script axes differ:
 * their values can be read straight after the write. The tests cover which source wins when
 * several share a name, how long an edge or a touch lasts, and what happens to refused or
 * non-finite input.
 */
#include "platform/core/engine.h"
#include "platform/input/input_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace platform;
using input::InputSystem;
using input::TouchPhase;

namespace {

class InputTest : public testing::Test {
protected:
    void frame() { engine.frame(1.0f / 60); }
    Engine engine;
    // Must stay declared below the engine: members are initialised in order of declaration, and
    // this one is fetched from it.
    InputSystem& in = engine.system<InputSystem>();
};

TEST_F(InputTest, RegisteredVirtualAxisTakesThePlaceOfTheDeviceAxisUntilUnregistered) {
    in.setDeviceAxis("Horizontal", 0.5f);
    in.setDeviceAxis("Vertical", -1);
    in.addPointerMotion(3, 0);
    frame();
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f);

    auto h = InputSystem::createVirtualAxis("Horizontal");
    auto v = InputSystem::createVirtualAxis("Vertical", /*replacesDeviceAxis=*/false);
    auto mx = InputSystem::createVirtualAxis("Mouse X");
    EXPECT_FALSE(in.virtualAxisExists("Horizontal")) << "created is not registered";
    ASSERT_TRUE(in.registerVirtualAxis(h));
    ASSERT_TRUE(in.registerVirtualAxis(v));
    ASSERT_TRUE(in.registerVirtualAxis(mx));
    h->update(0.25f);
    v->update(0.75f);
    mx->update(9);
    // No frame has run since the updates, so a virtual axis value counts at once.
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.25f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -1) << "an axis that does not replace the device's leaves it in force";
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 9);
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 3) << "the device's pointer axis is never virtual";
    EXPECT_EQ(in.virtualAxis("Horizontal"), h);
    h->update(0);
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f) << "a pad at rest lets the device axis through";
    // Back to a non-zero value, so that unregistering below visibly changes the reading from 0.25
    // to 0.5.
    h->update(0.25f);

    EXPECT_FALSE(in.registerVirtualAxis(InputSystem::createVirtualAxis("Horizontal"))) << "a name is registered once";
    EXPECT_EQ(in.virtualAxis("Horizontal"), h);

    in.unregisterVirtualAxis("Horizontal");
    in.unregisterVirtualAxis("Mouse X");
    // A name that was never registered is accepted and changes nothing.
    in.unregisterVirtualAxis("Nothing");
    EXPECT_FALSE(in.virtualAxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 0.5f);
    // The motion of 3 is still there because no frame has run since it was taken in.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(in.axis("Unknown"), 0);
}

TEST_F(InputTest, PointerMotionCountsForOneFrame) {
    in.addPointerMotion(1, 2);
    in.addPointerMotion(0.5f, -1);
    frame();
    // Motions between two frames add up: 1 + 0.5 = 1.5 across and 2 - 1 = 1 along the other axis.
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse Y"), 1);
    frame();
    EXPECT_FLOAT_EQ(in.pointerAxis("Mouse X"), 0);
}

TEST_F(InputTest, ScriptAxisOverridesEverySourceUntilReleased) {
    auto v = InputSystem::createVirtualAxis("Vertical");
    ASSERT_TRUE(in.registerVirtualAxis(v));
    v->update(-0.5f);
    in.setScriptAxis("Vertical", 1.0f);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);
    // An empty value releases the override. The virtual axis kept its -0.5 underneath and shows
    // again without a frame.
    in.setScriptAxis("Vertical", std::nullopt);
    EXPECT_FLOAT_EQ(in.axis("Vertical"), -0.5f);
}

// Button edges from each source, frame by frame: {held, down, up} after each frame.
TEST_F(InputTest, ButtonEdgesCountInTheFrameAfterTheWrite) {
    struct Step {
        bool held, down, up;
    };
    auto expectFrames = [&](const char* name, std::initializer_list<Step> steps, const std::function<void(int)>& act) {
        int i = 0;
        for (const Step& s : steps) {
            // The action for step i runs before frame i, so its effect is expected in that same
            // step.
            act(i);
            frame();
            SCOPED_TRACE(std::string(name) + " frame " + std::to_string(i));
            EXPECT_EQ(in.button(name), s.held);
            EXPECT_EQ(in.buttonDown(name), s.down);
            EXPECT_EQ(in.buttonUp(name), s.up);
            ++i;
        }
    };
    auto jump = InputSystem::createVirtualButton("Jump");
    ASSERT_TRUE(in.registerVirtualButton(jump));
    // Pressed before frame 0 and released before frame 2: held in frames 0 and 1, down only in 0,
    // up only in 2.
    expectFrames("Jump", {{true, true, false}, {true, false, false}, {false, false, true}, {false, false, false}},
                 [&](int i) {
                     if (i == 0) jump->pressed();
                     if (i == 2) jump->released();
                 });
    // A script press needs no release: it is held for one frame and goes up by itself in the next.
    expectFrames("Fire1", {{true, true, false}, {false, false, true}, {false, false, false}}, [&](int i) {
        if (i == 0) in.scriptButton("Fire1", InputSystem::ScriptButton::Press);
    });
    expectFrames("Key", {{true, true, false}, {true, false, false}, {false, false, true}}, [&](int i) {
        if (i == 0) in.setDeviceButton("Key", true);
        if (i == 2) in.setDeviceButton("Key", false);
    });
    // A press and release between two frames still counts as pressed in the next one.
    expectFrames("Jump", {{false, true, true}}, [&](int) {
        // The button ends up released, so it is not held, yet both edges are reported in the one
        // frame.
        jump->pressed();
        jump->released();
    });
}

TEST_F(InputTest, ReplacingVirtualButtonHidesTheDeviceButtonButAScriptHoldAdds) {
    in.setDeviceButton("Fire1", true);
    frame();
    EXPECT_TRUE(in.button("Fire1"));
    auto fire = InputSystem::createVirtualButton("Fire1");
    ASSERT_TRUE(in.registerVirtualButton(fire));
    // The device button is still down, but registering the replacement hides it at once, without a
    // frame.
    EXPECT_FALSE(in.button("Fire1"));
    // The virtual button was never pressed, so the hold and the down edge seen after the frame
    // come from the script.
    in.scriptButton("Fire1", InputSystem::ScriptButton::Down);
    frame();
    EXPECT_TRUE(in.button("Fire1"));
    EXPECT_TRUE(in.buttonDown("Fire1"));
    in.unregisterVirtualButton("Fire1");
    EXPECT_FALSE(in.virtualButtonExists("Fire1"));
}

TEST_F(InputTest, AVirtualButtonBesideTheDeviceButtonAddsToIt) {
    auto fire = InputSystem::createVirtualButton("Fire1", false);
    ASSERT_TRUE(in.registerVirtualButton(fire));
    in.setDeviceButton("Fire1", true);
    frame();
    EXPECT_TRUE(in.button("Fire1"));
    in.setDeviceButton("Fire1", false);
    // The device lets go and the virtual button goes down in the same gap. The button stays held,
    // and the new press still gives a down edge.
    fire->pressed();
    frame();
    EXPECT_TRUE(in.button("Fire1"));
    EXPECT_TRUE(in.buttonDown("Fire1"));
    // Now neither source holds the button, so it goes up.
    fire->released();
    frame();
    EXPECT_FALSE(in.button("Fire1"));
    EXPECT_TRUE(in.buttonUp("Fire1"));
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesAndLeaveTheFrameAfterEnding) {
    ASSERT_TRUE(in.beginTouch(0, {100, 200}).ok());
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0)->position, Vec2(100, 200));
    ASSERT_EQ(in.pointerSamples().size(), 1u);
    EXPECT_EQ(in.pointerSamples()[0].kind, input::PointerSample::Kind::Down);

    // With no new event the finger stays listed as stationary and yields no pointer sample.
    frame();
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Stationary);
    EXPECT_TRUE(in.pointerSamples().empty());

    ASSERT_TRUE(in.beginTouch(1, {500, 10}).ok());
    ASSERT_TRUE(in.moveTouch(0, {110, 190}).ok());
    ASSERT_TRUE(in.moveTouch(0, {130, 190}).ok());
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Moved);
    // Both moves fall into one frame, so the delta runs from the last frame's position to the
    // latest: (130 - 100, 190 - 200) = (30, -10).
    EXPECT_EQ(in.touch(0)->deltaPosition, Vec2(30, -10));
    EXPECT_EQ(in.touch(1)->fingerId, 1);
    EXPECT_EQ(in.touch(1)->phase, TouchPhase::Began);

    // An ended touch stays in the list for one frame, so the game can see the phase, and is gone
    // after the next.
    ASSERT_TRUE(in.endTouch(0).ok());
    frame();
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0)->position, Vec2(130, 190)) << "ending without a position keeps the last one";
    ASSERT_EQ(in.pointerSamples().size(), 1u);
    EXPECT_EQ(in.pointerSamples()[0].pointerId, 0);
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->fingerId, 1) << "the list closes up: finger 1 is now at index 0";
    // An index past the end or below zero gives null, so callers must check before using the
    // result.
    EXPECT_EQ(in.touch(1), nullptr);
    EXPECT_EQ(in.touch(-1), nullptr);
}

TEST_F(InputTest, ATapWithinOneFrameStillGoesDownAndUp) {
    ASSERT_TRUE(in.beginTouch(3, {1, 1}).ok());
    ASSERT_TRUE(in.endTouch(3, Vec2(2, 2)).ok());
    ASSERT_TRUE(in.beginTouch(3, {5, 5}).ok()) << "the same finger may come down again";
    frame();
    // Down, up and down again are all kept as samples, while the touch list shows just the latest
    // touch of that finger.
    ASSERT_EQ(in.pointerSamples().size(), 3u);
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0)->position, Vec2(5, 5));
}

TEST_F(InputTest, TouchEventsOutOfOrderAreRefused) {
    EXPECT_EQ(in.moveTouch(0, {1, 1}).error, "touch 0 moved without having begun");
    EXPECT_EQ(in.endTouch(0).error, "touch 0 ended without having begun");
    ASSERT_TRUE(in.beginTouch(0, {1, 1}).ok());
    EXPECT_EQ(in.beginTouch(0, {1, 1}).error, "touch 0 is already down");
    // The touch began and was canceled before any frame, so the game first sees it as canceled,
    // for one frame.
    in.cancelAllTouches();
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Canceled);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, MouseButtonMakesPointerSamplesWithTheMouseId) {
    in.setMousePosition({40, 50});
    in.setMouseButton(0, true);
    // Setting the state the button already has adds no second sample.
    in.setMouseButton(0, true);
    frame();
    ASSERT_EQ(in.pointerSamples().size(), 1u);
    EXPECT_EQ(in.pointerSamples()[0].pointerId, input::kMousePointerId);
    EXPECT_EQ(in.pointerSamples()[0].position, Vec2(40, 50));
    EXPECT_EQ(in.touchCount(), 0) << "the mouse is no touch";
}

TEST_F(InputTest, InputThatIsNotFiniteNeverReachesTheGame) {
    auto look = InputSystem::createVirtualAxis("Look");
    ASSERT_TRUE(in.registerVirtualAxis(look));
    // Good values go in first, so the loop can tell that a refused write keeps the old value
    // rather than resetting it to zero.
    in.setDeviceAxis("Horizontal", 0.5f);
    in.setScriptAxis("Vertical", 0.25f);
    in.setMousePosition({40, 50});
    look->update(2);
    ASSERT_TRUE(in.beginTouch(1, {10, 10}).ok());
    const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float b : bad) {
        SCOPED_TRACE(b);
        in.setDeviceAxis("Horizontal", b);
        in.setScriptAxis("Vertical", b);
        // One bad component is enough: the finite 1 is not added either.
        in.addPointerMotion(b, 1);
        in.setMousePosition({b, 0});
        look->update(b);
        EXPECT_FALSE(in.beginTouch(0, {b, 0}).ok());
        EXPECT_EQ(in.moveTouch(1, {0, b}).error, "touch 1: the position is not a finite number");
        frame();
        EXPECT_EQ(in.axis("Horizontal"), 0.5f);
        EXPECT_EQ(in.axis("Vertical"), 0.25f);
        EXPECT_EQ(in.axis("Mouse X"), 0) << "the whole motion is dropped";
        EXPECT_EQ(in.axis("Look"), 2);
        EXPECT_EQ(in.mousePosition(), Vec2(40, 50));
        // The refused finger 0 left no entry behind; only finger 1 is down.
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.touch(0)->position, Vec2(10, 10));
    }
    // A lift at a position that is not finite still lifts the finger, where it was.
    ASSERT_TRUE(in.endTouch(1, Vec2(bad[0], 0)).ok());
    frame();
    EXPECT_EQ(in.touch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(0)->position, Vec2(10, 10));

    // Finite input whose sum would overflow: the motion that overflows is dropped, and so is a
    // touch delta that would.
    in.addPointerMotion(3e38f, 0);
    in.addPointerMotion(3e38f, 0);
    ASSERT_TRUE(in.beginTouch(2, {-3e38f, 0}).ok());
    frame();
    // 3e38 + 3e38 is beyond the float maximum of about 3.4e38, so the first motion stays and the
    // second is dropped.
    EXPECT_EQ(in.axis("Mouse X"), 3e38f);
    // The step from -3e38 to 3e38 would be 6e38, too large for a float. The touch still moves to
    // its new position, and its delta stays finite.
    ASSERT_TRUE(in.moveTouch(2, {3e38f, 0}).ok());
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0)->position, Vec2(3e38f, 0));
    EXPECT_TRUE(std::isfinite(in.touch(0)->deltaPosition.x));
}

} // namespace
