#pragma once
// The per-frame step of the world's fades and ramps.

#include <algorithm>

namespace game {

/// `perSecond` times the frame time, but never less than for one millisecond: a frame time of 0
/// (a paused clock) cannot hold a ramp or a blink for ever.
inline float rampStep(float frameTime, float perSecond) { return std::max(frameTime, 0.001f) * perSecond; }

} // namespace game
