#pragma once
// The runner's input steps: axes, buttons, touches and interface clicks.

#include "platform/core/value_type.h"

#include <string>

namespace platform {
class Engine;
}

namespace platform::ui {

/// Applies one script step if it is an input step:
///   {"axis": "Vertical", "value": 1}          holds the axis at the value over every other source
///                                             ("value": null gives it back);
///   {"button": "Fire1", "state": "down"|"up"|"press"}   press = held for exactly one frame;
///   {"touch": {"id": 0, "phase": "began"|"moved"|"ended"|"canceled", "x": .., "y": ..}}   pixels from
///                                             the bottom-left; x and y may be left out for "ended"
///                                             and are left out for "canceled" (a lift without a release);
///   {"pointer": [dx, dy]}                     mouse motion in pointer axis units ("Mouse X", "Mouse Y");
///   {"click": "Canvas/Path/To/Button"}        presses that button now if it is interactable.
/// With "device": true an axis or button step ("down"/"up") writes the device's state as the
/// window's keyboard does (a touch pad's axis wins over it while it reads non-zero).
/// Axis, button, pointer and touch steps take effect in the next frame's input stage.
/// Returns true when applied; false with `error` empty when the step is no input step; false with
/// `error` set when it is one but is malformed or names what is not there.
bool applyScriptStep(Engine& engine, const Json& step, std::string& error);

} // namespace platform::ui
