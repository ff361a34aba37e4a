/*
 * Clips a segment against the three pairs of box faces, keeping the latest entry and earliest exit
 * as fractions of its length.
 */
#include "platform/physics/ray_box.h"

#include <algorithm>

namespace platform::physics {

btScalar segmentEntersBox(const btVector3& from, const btVector3& to, const btVector3& half, btVector3& normal) {
    // The last face plane crossed inwards before the first crossed outwards.
    btScalar enter = 0, leave = 1;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        const btScalar d = to[k] - from[k];
        if (d == 0) {
            // A segment parallel to these faces and outside them can never enter; inside, this
            // axis sets no limit.
            if (btFabs(from[k]) > half[k]) return BT_LARGE_FLOAT;
            continue;
        }
        // From -3 to 1 with half size 1, the fractions are 0.5 and 1.
        const btScalar a = (-half[k] - from[k]) / d, b = (half[k] - from[k]) / d;
        const btScalar in = std::min(a, b), out = std::max(a, b);
        if (axis < 0 || in > enter) {
            enter = std::max(in, btScalar(0));
            // A negative entry leaves the axis unset, which is how a start inside the box is
            // recognised.
            axis = in >= 0 ? k : axis;
        }
        leave = std::min(leave, out);
    }
    if (axis < 0 || enter > leave) return BT_LARGE_FLOAT;
    normal = btVector3(0, 0, 0);
    normal[axis] = to[axis] > from[axis] ? -1 : 1;
    return enter;
}

} // namespace platform::physics
