#pragma once
// PointerEvent: what onPointerDown and onPointerUp receive.

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace platform {
class GameObject;
}

namespace platform::ui {

/// A pointer (finger or mouse) going down on, or up after going down on, an interface element.
struct PointerEvent {
    /// The finger id of a touch, or -1 for the mouse's left button.
    int pointerId = 0;
    /// Where the pointer is now, in pixels from the bottom-left of the screen.
    Vec2 position{0};
    /// Where it went down.
    Vec2 pressPosition{0};
    /// The topmost ray-cast target that was under the pointer when it went down.
    Ref<GameObject> pressed;
    /// The topmost ray-cast target under the pointer now (none when over nothing).
    Ref<GameObject> current;
};

} // namespace platform::ui
