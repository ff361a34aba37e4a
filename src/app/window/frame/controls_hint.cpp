#include "app/window/frame/controls_hint.h"

#include <algorithm>

namespace app::window {

std::string_view controlsHint(InputDevice device) {
    // Only what the island answers to today.
    switch (device) {
    case InputDevice::Touch:
        return "Drag on the left half of the screen to walk\nDrag on the right half to look around";
    case InputDevice::Gamepad:
        return "Left stick: walk    Right stick: look    A: jump\nX or right trigger: swing the hand    Start: pause";
    case InputDevice::KeyboardMouse:
        break;
    }
    return "WASD or arrows: walk    Space: jump    Hold the right mouse button: look (Tab keeps the mouse)\n"
           "Left button or Left Ctrl: swing the hand    Esc: pause    F11: full screen";
}

float controlsHintAlpha(float secondsPlayed) {
    if (!(secondsPlayed > kControlsHintSeconds)) return 1;
    return std::clamp(1 - (secondsPlayed - kControlsHintSeconds) / kControlsHintFade, 0.0f, 1.0f);
}

} // namespace app::window
