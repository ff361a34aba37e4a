/*
 * Translates SDL events into the named buttons, axes, pointer motion and touches of the input
 * system, and tells the caller when the window itself has to act. An event first updates the
 * record of what is held; buttons and touches are then passed on at once. Axes are derived from
 * that record, both on a key change and once a frame, because a stick held still sends no new
 * events. Several devices feed the same button, so their flags are kept apart and joined when the
 * button is written. Losing focus empties the record and writes the released state out.
 */
#include "app/window/input_bridge.h"

#include "platform/input/input_system.h"

#include <SDL.h>

#include <cmath>
#include <optional>

namespace app::window {

using platform::Vec2;
using platform::input::InputSystem;

namespace {

// A fraction of full deflection, shared by deviceOf and stick: a stick that is too near its centre
// to move anything does not change the last device either.
constexpr float kDeadZone = 0.2f;

bool isAny(const std::set<int>& keys, std::initializer_list<int> codes) {
    for (int c : codes)
        if (keys.count(c)) return true;
    return false;
}

// Which kind of device `e` comes from, if it is an input at all (a stick resting in its dead zone is not).
std::optional<InputDevice> deviceOf(const SDL_Event& e) {
    // Releases are not listed, so letting go of a key or button leaves the last device as it was.
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEWHEEL:
        return InputDevice::KeyboardMouse;
    // Some drivers also report a finger as the mouse; that finger is a touch.
    case SDL_MOUSEBUTTONDOWN:
        return e.button.which == SDL_TOUCH_MOUSEID ? InputDevice::Touch : InputDevice::KeyboardMouse;
    case SDL_MOUSEMOTION:
        return e.motion.which == SDL_TOUCH_MOUSEID ? InputDevice::Touch : InputDevice::KeyboardMouse;
    case SDL_FINGERDOWN:
        return InputDevice::Touch;
    case SDL_CONTROLLERBUTTONDOWN:
        return InputDevice::Gamepad;
    case SDL_CONTROLLERAXISMOTION:
        // A raw value of 6000 is about 0.18 and is ignored; 7000 is about 0.21 and counts as
        // gamepad input.
        if (std::abs(static_cast<float>(e.caxis.value) / 32767.0f) >= kDeadZone) return InputDevice::Gamepad;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

// In an 800 × 600 window with 1600 × 1200 pixels, the point (100, 50) becomes (200, 1200 - 100) =
// (200, 1100). The divisor is at least 1, so an empty window does not divide by zero.
Vec2 ScreenMapping::toPixels(float x, float y) const {
    const float sx = static_cast<float>(pixelWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float sy = static_cast<float>(pixelHeight) / static_cast<float>(std::max(windowHeight, 1));
    return {x * sx, static_cast<float>(pixelHeight) - y * sy};
}

// An axis that has sent no event yet reads 0. Past the dead zone the value is passed on unscaled,
// so it steps from 0 straight to about 0.2.
float InputBridge::stick(int axis) const {
    auto it = m_padAxes.find(axis);
    if (it == m_padAxes.end() || std::abs(it->second) < kDeadZone) return 0;
    return it->second;
}

// Call this after a change to one of the flags or to m_keys. As the sources are joined with "or",
// Fire1 stays down when the mouse button is let go while Left Ctrl is still held.
void InputBridge::updateFire(InputSystem& input) {
    input.setDeviceButton("Fire1", m_mouseLeft || m_padFire || m_keys.count(SDL_SCANCODE_LCTRL) > 0);
    input.setDeviceButton("Jump", m_keyJump || m_padJump);
}

void InputBridge::setKey(int scancode, bool down, InputSystem& input) {
    if (down)
        m_keys.insert(scancode);
    else
        m_keys.erase(scancode);
    // Derived from the set, so m_keys must be updated first, and updateFire comes after both.
    m_keyJump = m_keys.count(SDL_SCANCODE_SPACE) > 0;
    updateFire(input);
    // A dt of 0 refreshes the movement axes without adding stick look, which is counted per frame
    // and not per key event.
    applyHeld(input, 0);
}

void InputBridge::applyHeld(InputSystem& input, float dt) const {
    const float right = isAny(m_keys, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D}) ? 1.0f : 0.0f;
    const float left = isAny(m_keys, {SDL_SCANCODE_LEFT, SDL_SCANCODE_A}) ? 1.0f : 0.0f;
    const float up = isAny(m_keys, {SDL_SCANCODE_UP, SDL_SCANCODE_W}) ? 1.0f : 0.0f;
    const float down = isAny(m_keys, {SDL_SCANCODE_DOWN, SDL_SCANCODE_S}) ? 1.0f : 0.0f;
    // Opposite keys held together cancel to 0, which lets the stick through on that axis.
    float h = right - left, v = up - down;
    // The keyboard wins while a key is held; otherwise the stick (SDL's y points down).
    if (h == 0) h = stick(SDL_CONTROLLER_AXIS_LEFTX);
    if (v == 0) v = -stick(SDL_CONTROLLER_AXIS_LEFTY);
    input.setDeviceAxis("Horizontal", h);
    input.setDeviceAxis("Vertical", v);
    const float lx = stick(SDL_CONTROLLER_AXIS_RIGHTX), ly = stick(SDL_CONTROLLER_AXIS_RIGHTY);
    // Scaling by dt makes the look speed independent of the frame rate: fully over for half a
    // second adds 12 * 0.5 = 6 units, however many frames that takes. Y is negated because SDL's
    // points down.
    if (dt > 0 && (lx != 0 || ly != 0)) input.addPointerMotion(lx * kStickLookRate * dt, -ly * kStickLookRate * dt);
}

// The record is emptied before updateFire and applyHeld run, as they write out what it holds. A
// stick still held over reads 0 until its next axis event. Whether the mouse is captured is left
// alone.
void InputBridge::releaseAll(InputSystem& input) {
    m_keys.clear();
    m_padAxes.clear();
    m_mouseLeft = m_mouseRight = m_padFire = m_padJump = m_keyJump = false;
    m_fingers.clear();
    input.cancelAllTouches();
    updateFire(input);
    applyHeld(input, 0);
}

WindowAction InputBridge::handle(const SDL_Event& e, InputSystem& input, const ScreenMapping& screen) {
    if (const auto device = deviceOf(e)) m_lastDevice = *device;
    switch (e.type) {
    case SDL_QUIT:
        return WindowAction::Quit;
    case SDL_WINDOWEVENT:
        // Key and button releases may go to another window once focus is gone, so waiting for them
        // could leave input stuck down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(input);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return WindowAction::Resized;
        return WindowAction::None;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode code = e.key.keysym.scancode;
        // Key repeats are left out, so holding F11 or Escape toggles once. These keys return
        // before setKey; their release does reach it, where erasing an absent key does nothing.
        if (down && !e.key.repeat) {
            if (code == SDL_SCANCODE_ESCAPE) return WindowAction::TogglePause;
            if (code == SDL_SCANCODE_F11) return WindowAction::ToggleFullscreen;
            if (code == SDL_SCANCODE_F3) return WindowAction::ToggleFps;
            if (code == SDL_SCANCODE_TAB) return WindowAction::ToggleCapture;
        }
        if (!e.key.repeat) setKey(code, down, input);
        return WindowAction::None;
    }
    case SDL_MOUSEMOTION: {
        const Vec2 p = screen.toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        input.setMousePosition(p);
        // While the left button is down the mouse acts as finger 0, so its motion also moves that
        // touch.
        if (m_mouseLeft) (void)input.moveTouch(0, p);
        if (m_mouseRight || m_captured)
            input.addPointerMotion(static_cast<float>(e.motion.xrel) * kMouseSensitivity,
                                   -static_cast<float>(e.motion.yrel) * kMouseSensitivity);
        return WindowAction::None;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const Vec2 p = screen.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        input.setMousePosition(p);
        // Comparing with the stored state drops a second press, and a release that arrives after
        // releaseAll has already cancelled the touch.
        if (e.button.button == SDL_BUTTON_LEFT && down != m_mouseLeft) {
            m_mouseLeft = down;
            if (down)
                (void)input.beginTouch(0, p);
            else
                (void)input.endTouch(0, p);
            updateFire(input);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            m_mouseRight = down;
        }
        return WindowAction::None;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives fingers as fractions of the window from its top left, so toPixels is not used.
        // On a drawable 1200 pixels high, y = 0.25 becomes 0.75 * 1200 = 900 from the bottom.
        const Vec2 p{e.tfinger.x * static_cast<float>(screen.pixelWidth),
                     (1 - e.tfinger.y) * static_cast<float>(screen.pixelHeight)};
        const auto key = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            // A finger already known keeps its touch; a second "down" for it would begin another
            // under a new id.
            if (m_fingers.count(key)) return WindowAction::None;
            // The smallest id not held by another finger.
            int id = 1;
            auto taken = [&](int candidate) {
                for (const auto& entry : m_fingers)
                    if (entry.second == candidate) return true;
                return false;
            };
            // Counting starts at 1 because 0 is the mouse. With fingers 1, 2 and 3 down, lifting 2
            // makes the next finger 2 again.
            while (taken(id))
                ++id;
            m_fingers[key] = id;
            (void)input.beginTouch(id, p);
        } else if (auto it = m_fingers.find(key); it != m_fingers.end()) {
            // Reached just for fingers in the map: motion or lifting of one that releaseAll has
            // forgotten is ignored until it touches down anew.
            if (e.type == SDL_FINGERMOTION) {
                (void)input.moveTouch(it->second, p);
            } else {
                (void)input.endTouch(it->second, p);
                m_fingers.erase(it);
            }
        }
        return WindowAction::None;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // SDL reports buttons and axes of a controller once it is opened. In this event `which` is
        // a device index, which is what the call takes.
        SDL_GameControllerOpen(e.cdevice.which);
        return WindowAction::None;
    case SDL_CONTROLLERAXISMOTION:
        // Stored raw, dead zone included; stick filters it when it is read.
        m_padAxes[e.caxis.axis] = static_cast<float>(e.caxis.value) / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            // The trigger fires past half its travel: 16384 / 32767 is just over 0.5, 16383 /
            // 32767 just under.
            m_padFire = m_padAxes[e.caxis.axis] > 0.5f;
            updateFire(input);
        }
        return WindowAction::None;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && down) return WindowAction::TogglePause;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) m_padJump = down;
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X || e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)
            m_padFire = down;
        updateFire(input);
        return WindowAction::None;
    }
    default:
        return WindowAction::None;
    }
}

} // namespace app::window
