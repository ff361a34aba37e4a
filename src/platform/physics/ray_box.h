#pragma once
// The exact meeting of a segment and a box (private to the physics folder).

#include <LinearMath/btVector3.h>

namespace platform::physics {

/// The fraction along the segment `from`–`to` (in the box's frame) where it enters the box of half sizes
/// `half` centred at the origin, with the outward normal of the face it enters by; BT_LARGE_FLOAT when it
/// misses the box or starts inside it.
btScalar segmentEntersBox(const btVector3& from, const btVector3& to, const btVector3& half, btVector3& normal);

} // namespace platform::physics
