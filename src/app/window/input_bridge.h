#pragma once
// InputBridge: turns SDL events into the input system's device state (keys, mouse, fingers, gamepad).
//
// Desktop mapping: arrows and WASD give "Horizontal" and "Vertical", Space "Jump", the left mouse
// button or Left Ctrl "Fire1"; the left mouse button is also finger 0 of the touch list; motion
// while the right button is held (or while the mouse is captured) feeds "Mouse X" / "Mouse Y".
// A game controller's left stick, right stick, A and X (or the right trigger) do the same.

#include "app/window/frame/controls_hint.h"
#include "platform/core/math.h"

#include <map>
#include <set>

union SDL_Event;

namespace platform::input {
class InputSystem;
}

namespace app::window {

/// Window size in screen units and drawable size in pixels; events come in the former.
struct ScreenMapping {
    int windowWidth = 1, windowHeight = 1;
    int pixelWidth = 1, pixelHeight = 1;
    /// The pixel (origin bottom-left) under a window point (origin top-left).
    platform::Vec2 toPixels(float x, float y) const;
};

/// What the window itself must do after an event.
enum class WindowAction { None, Quit, TogglePause, ToggleFullscreen, ToggleFps, ToggleCapture, Resized };

class InputBridge {
public:
    /// Pointer-axis units per pixel of mouse motion.
    static constexpr float kMouseSensitivity = 0.1f;
    /// Pointer-axis units per second with the right stick fully over.
    static constexpr float kStickLookRate = 12.0f;

    /// Feeds one event to `input` and says what the window should do about it.
    WindowAction handle(const SDL_Event& event, platform::input::InputSystem& input, const ScreenMapping& screen);
    /// Writes the held keys' and sticks' axes; call once per frame before the engine's frame.
    void applyHeld(platform::input::InputSystem& input, float dt) const;
    /// Lets go of everything (focus lost, pause card opened).
    void releaseAll(platform::input::InputSystem& input);

    /// The kind of device that gave the last input (keys or mouse, a finger, a game controller).
    InputDevice lastDevice() const { return m_lastDevice; }
    bool captured() const { return m_captured; }
    void setCaptured(bool on) { m_captured = on; }

private:
    void setKey(int scancode, bool down, platform::input::InputSystem& input);
    void updateFire(platform::input::InputSystem& input);
    float stick(int axis) const;

    std::set<int> m_keys;
    bool m_mouseLeft = false, m_mouseRight = false, m_padFire = false, m_padJump = false, m_keyJump = false;
    bool m_captured = false;
    InputDevice m_lastDevice = InputDevice::KeyboardMouse;
    std::map<int, float> m_padAxes;     ///< SDL controller axis → value in -1..1
    std::map<long long, int> m_fingers; ///< SDL finger id → touch finger id (1 and up; 0 is the mouse)
};

} // namespace app::window
