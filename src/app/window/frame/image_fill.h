#pragma once
// The part of an image that a fill fraction shows, as triangles in the image's unit square.

#include "platform/core/math.h"
#include "platform/ui/graphic.h"

#include <vector>

namespace app::window {

/// Triangles (three points each) covering the shown part of a 1 × 1 image (origin bottom-left, y up)
/// for a fill `amount` in 0..1, by `method` from `origin`, clockwise or not (see ui::Image).
std::vector<platform::Vec2> fillTriangles(platform::ui::FillMethod method, int origin, bool clockwise, float amount);

} // namespace app::window
