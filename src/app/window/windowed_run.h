#pragma once
// The windowed game: the scene drawn in an SDL window, desktop and touch input, the sound device.

#include "app/options.h"

#include <optional>

namespace app::window {

/// Runs the windowed game and returns the exit status; nothing (after printing why, in one
/// sentence) when there is no display to open a window on and the caller should run headless.
std::optional<int> runWindowed(const Options& options);

} // namespace app::window
