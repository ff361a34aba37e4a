#pragma once
// DeviceListener: told of every write a device (the window's keyboard, mouse, fingers, pad) makes
// to the input system, in order, so that a recorder can write them down.

#include "platform/core/math.h"
#include "platform/input/touch.h"

#include <string_view>

namespace platform::input {

class DeviceListener {
public:
    virtual ~DeviceListener() = default;
    /// A device axis took `value` (written again each frame even when it did not change).
    virtual void deviceAxis(std::string_view name, float value) = 0;
    /// Mouse or stick motion for "Mouse X" / "Mouse Y". [Units: pointer axis units]
    virtual void pointerMotion(float dx, float dy) = 0;
    /// A device button was set (also when it already was).
    virtual void deviceButton(std::string_view name, bool down) = 0;
    /// A finger event was queued: Began, Moved, Ended (at its position as queued) or Canceled.
    virtual void touch(TouchPhase phase, int fingerId, Vec2 position) = 0;
};

} // namespace platform::input
