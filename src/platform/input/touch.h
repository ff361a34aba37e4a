#pragma once
// Touches and pointer samples as the input stage sees them.

#include "platform/core/math.h"

#include <cstdint>

namespace platform::input {

/// Where a finger is in its life; a touch reads Ended in the frame it lifts and is gone the next.
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are pixels with the origin at the bottom-left, y up.
struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0}; ///< movement since the previous frame [Units: px]
    TouchPhase phase = TouchPhase::Began;
};

/// A pointer going down or up this frame: a finger (id = finger id) or the mouse's left button (id -1).
struct PointerSample {
    enum class Kind : uint8_t { Down, Up };
    Kind kind = Kind::Down;
    int pointerId = 0;
    Vec2 position{0};
};

/// The pointer id the mouse's left button uses in pointer events.
inline constexpr int kMousePointerId = -1;

} // namespace platform::input
