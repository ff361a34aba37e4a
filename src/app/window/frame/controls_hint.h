#pragma once
// The controls hint a new player sees for the first seconds: how to move and look with the
// device used last.

#include <string_view>

namespace app::window {

/// The kind of device that gave the window its last input.
enum class InputDevice { KeyboardMouse, Touch, Gamepad };

/// How long the hint shows at full strength, then how long it takes to fade. [Units: s]
constexpr float kControlsHintSeconds = 12;
constexpr float kControlsHintFade = 1.5f;

/// The hint's lines ("\n" between them) for `device`, in the language numbered `langId` (0 English,
/// 1 Russian, 2 Portuguese, 3 German, 4 Italian, 5 Japanese; any other number English).
std::string_view controlsHint(InputDevice device, int langId = 0);

/// The hint's opacity after `secondsPlayed` of play: 1, then fading to 0. [Limit: 0..1]
float controlsHintAlpha(float secondsPlayed);

} // namespace app::window
