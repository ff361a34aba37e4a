#pragma once
// The part of an image that a fill fraction shows, as triangles in the image's unit square, and the
// corners of an image turned on the screen.

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {
class GameObject;
}

namespace app::window {

/// Triangles (three points each) covering the shown part of a 1 × 1 image (origin bottom-left, y up)
/// for a fill `amount` in 0..1, by `method` from `origin`, clockwise or not (see ui::Image).
std::vector<platform::Vec2> fillTriangles(platform::ui::FillMethod method, int origin, bool clockwise, float amount);

/// The screen corners of an image turned about the screen's normal (a clock dial), in the order
/// bottom-left, bottom-right, top-right, top-left of its own rectangle; nothing when it is not
/// turned, so that its screen rectangle is all there is to draw.
std::optional<std::array<platform::Vec2, 4>> turnedCorners(const platform::GameObject& object);

} // namespace app::window
