/*
 * Feeds hand-filled SDL events through InputBridge into the engine's InputSystem and checks the
 * axes, buttons, touches and window actions that come out. A test sends its events first, then
 * runs a frame, and reads the InputSystem after that. No window is opened: a fixed ScreenMapping
 * stands for its size.
 */
#include "app/window/input_bridge.h"

#include "platform/core/engine.h"
#include "platform/input/input_system.h"

#include "sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using app::window::InputBridge;
using app::window::ScreenMapping;
using app::window::WindowAction;
using platform::input::InputSystem;
using platform::input::TouchPhase;

// A 640 × 360 window drawn at twice the pixels (a high-DPI screen).
const ScreenMapping kScreen{640, 360, 1280, 720};

using namespace sdl_events;

// GoogleTest builds a new fixture for each test, so no key, finger or last device carries over
// from one test to the next.
class InputBridgeTest : public testing::Test {
protected:
    WindowAction send(const SDL_Event& e) { return bridge.handle(e, input(), kScreen); }
    InputSystem& input() { return engine.system<InputSystem>(); }
    void frame() {
        // Held keys and sticks go in before the engine's frame, so that the frame sees them; both
        // calls get the same time step.
        bridge.applyHeld(input(), 1.0f / 60);
        engine.frame(1.0f / 60);
    }
    platform::Engine engine;
    InputBridge bridge;
};

TEST_F(InputBridgeTest, KeysFeedTheAxesAndButtons) {
    const struct {
        SDL_Scancode code;
        const char* axis;
        float value;
    } cases[] = {
        {SDL_SCANCODE_D, "Horizontal", 1},  {SDL_SCANCODE_RIGHT, "Horizontal", 1},
        {SDL_SCANCODE_A, "Horizontal", -1}, {SDL_SCANCODE_LEFT, "Horizontal", -1},
        {SDL_SCANCODE_W, "Vertical", 1},    {SDL_SCANCODE_UP, "Vertical", 1},
        {SDL_SCANCODE_S, "Vertical", -1},   {SDL_SCANCODE_DOWN, "Vertical", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        send(key(c.code, true));
        frame();
        EXPECT_FLOAT_EQ(input().axis(c.axis), c.value);
        // Released before the next row, since a key left down would add to that row's axis.
        send(key(c.code, false));
        frame();
        EXPECT_FLOAT_EQ(input().axis(c.axis), 0);
    }
    // Opposite keys cancel.
    send(key(SDL_SCANCODE_A, true));
    // One letter key and one arrow key, so the -1 and +1 must cancel across the two sets of keys,
    // not just within one.
    send(key(SDL_SCANCODE_RIGHT, true));
    frame();
    EXPECT_FLOAT_EQ(input().axis("Horizontal"), 0);

    send(key(SDL_SCANCODE_SPACE, true));
    send(key(SDL_SCANCODE_LCTRL, true));
    frame();
    // The press and release checks hold for the frame right after the event, so they are read
    // before another frame runs.
    EXPECT_TRUE(input().buttonDown("Jump"));
    EXPECT_TRUE(input().button("Fire1"));
    send(key(SDL_SCANCODE_LCTRL, false));
    frame();
    EXPECT_TRUE(input().buttonUp("Fire1"));
    EXPECT_TRUE(input().button("Jump")) << "still held";
}

TEST_F(InputBridgeTest, WindowKeysAskTheWindowAndDoNotRepeat) {
    EXPECT_EQ(send(key(SDL_SCANCODE_ESCAPE, true)), WindowAction::TogglePause);
    EXPECT_EQ(send(key(SDL_SCANCODE_F11, true)), WindowAction::ToggleFullscreen);
    EXPECT_EQ(send(key(SDL_SCANCODE_F3, true)), WindowAction::ToggleFps);
    // The same key sent as a repeat must not toggle again, or holding it down would flicker the
    // setting.
    EXPECT_EQ(send(key(SDL_SCANCODE_F3, true, true)), WindowAction::None);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(send(quit), WindowAction::Quit);
}

TEST_F(InputBridgeTest, TheLeftMouseButtonIsFingerZeroInPixelsFromTheBottomLeft) {
    send(mouseButton(SDL_BUTTON_LEFT, true, 100, 60));
    frame();
    ASSERT_EQ(input().touchCount(), 1);
    const auto* t = input().touch(0);
    EXPECT_EQ(t->fingerId, 0);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    // The window is drawn at twice its size, so (100, 60) becomes (200, 120) from the top; y is
    // then flipped to count from the bottom: 720 - 120 = 600.
    EXPECT_EQ(t->position, platform::Vec2(200, 720 - 120));
    EXPECT_TRUE(input().button("Fire1"));
    ASSERT_EQ(input().pointerSamples().size(), 1u);
    EXPECT_EQ(input().pointerSamples()[0].pointerId, 0);

    send(mouseMotion(110, 60, 10, 0));
    frame();
    EXPECT_EQ(input().touch(0)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0) << "a left drag is a touch, not a look";

    send(mouseButton(SDL_BUTTON_LEFT, false, 110, 60));
    frame();
    // A lifted touch stays readable for one frame as Ended and is gone after the next.
    EXPECT_EQ(input().touch(0)->phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(InputBridgeTest, RightDragOrCaptureTurnsMotionIntoMouseAxes) {
    // A large motion with no button held comes first, to show that it neither turns the view nor
    // leaks into the drag that follows.
    send(mouseMotion(10, 10, 50, 0));
    frame();
    EXPECT_FLOAT_EQ(input().axis("Mouse X"), 0) << "plain motion does not look";
    send(mouseButton(SDL_BUTTON_RIGHT, true, 10, 10));
    send(mouseMotion(20, 15, 10, 5));
    frame();
    EXPECT_FLOAT_EQ(input().axis("Mouse X"), 10 * InputBridge::kMouseSensitivity);
    // SDL's y grows downwards while the axis grows upwards, so a motion of +5 reads as -5 times
    // the sensitivity.
    EXPECT_FLOAT_EQ(input().axis("Mouse Y"), -5 * InputBridge::kMouseSensitivity) << "screen down is axis down";
    send(mouseButton(SDL_BUTTON_RIGHT, false, 20, 15));
    // Set after the right button is up, so capture alone must account for the motion below.
    bridge.setCaptured(true);
    send(mouseMotion(20, 15, -4, 0));
    frame();
    EXPECT_FLOAT_EQ(input().axis("Mouse X"), -4 * InputBridge::kMouseSensitivity);
}

TEST_F(InputBridgeTest, FingersGetTheirOwnIdsAndLosingFocusLiftsThem) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL's finger ids can be any number; the bridge deals out small ones in order of arrival,
    // here 9001 to 1 and 77 to 2, as 0 is the mouse's.
    f.tfinger.fingerId = 9001;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    send(f);
    f.tfinger.fingerId = 77;
    send(f);
    frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().touch(0)->fingerId, 1);
    EXPECT_EQ(input().touch(1)->fingerId, 2);
    // Finger positions are fractions of the window from the top left: 0.5 × 1280 = 640 and (1 -
    // 0.25) × 720 = 540.
    EXPECT_EQ(input().touch(0)->position, platform::Vec2(640, 540));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // W goes down and focus is lost before any frame runs, so the key must be let go without a
    // release event, which a window out of focus may never get.
    send(key(SDL_SCANCODE_W, true));
    send(focus);
    frame();
    for (const auto& t : input().touches())
        EXPECT_EQ(t.phase, TouchPhase::Canceled);
    EXPECT_FLOAT_EQ(input().axis("Vertical"), 0);
}

TEST_F(InputBridgeTest, AGamepadFeedsTheSameAxesAndButtons) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL reports a stick pushed forward as negative, while Vertical expects +1 for it.
    axis.caxis.value = -32767; // pushed forward
    send(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // 3000 of 32767 is about 0.09 of the full travel and must read as exactly 0.
    axis.caxis.value = 3000; // inside the dead zone
    send(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
    axis.caxis.value = 32767;
    send(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    send(button);
    frame();
    EXPECT_FLOAT_EQ(input().axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(input().axis("Horizontal"), 0);
    // The stick's look is a rate per second, so a full push over one frame of 1/60 s gives a
    // sixtieth of it, unlike mouse motion, which is a distance.
    EXPECT_NEAR(input().axis("Mouse X"), InputBridge::kStickLookRate / 60, 1e-5f);
    EXPECT_TRUE(input().button("Jump"));
    // Only the button changes; the event is still a button press.
    button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    EXPECT_EQ(send(button), WindowAction::TogglePause);
}

TEST_F(InputBridgeTest, RemembersTheKindOfDeviceUsedLast) {
    using app::window::InputDevice;
    EXPECT_EQ(bridge.lastDevice(), InputDevice::KeyboardMouse) << "before any input";
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    SDL_Event restingStick{};
    restingStick.type = SDL_CONTROLLERAXISMOTION;
    restingStick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    restingStick.caxis.value = 2000;
    SDL_Event pushedStick = restingStick;
    pushedStick.caxis.value = -30000;
    SDL_Event touchAsMouse = mouseMotion(10, 10, 1, 1);
    // SDL gives this id to mouse events it makes from touches; without a check for it, a tap would
    // count as a mouse.
    touchAsMouse.motion.which = SDL_TOUCH_MOUSEID;
    // The steps build on each other: a row starts with the device the row before left. The last
    // follows a real mouse motion, so its change to Touch can come only from the id.
    const std::pair<SDL_Event, InputDevice> steps[] = {
        {finger, InputDevice::Touch},
        {key(SDL_SCANCODE_W, true), InputDevice::KeyboardMouse},
        {pushedStick, InputDevice::Gamepad},
        {restingStick, InputDevice::Gamepad}, // a stick drifting inside its dead zone is no input
        {mouseMotion(5, 5, 2, 0), InputDevice::KeyboardMouse},
        {touchAsMouse, InputDevice::Touch},
    };
    for (const auto& [event, device] : steps) {
        send(event);
        EXPECT_EQ(bridge.lastDevice(), device) << event.type;
    }
}

} // namespace
