#pragma once
// An axis-aligned rectangle in pixels.

#include "platform/core/math.h"

namespace platform::ui {

/// Interface rectangles have their origin at the bottom-left with y up; overlay rectangles at the
/// top-left with y down (each user says which).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace platform::ui
