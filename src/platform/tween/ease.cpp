/*
 * Evaluates an easing curve from 0 to 1, returning exact values at and beyond both ends.
 */
#include "platform/tween/ease.h"

#include "platform/tween/easing_dispatch.h"

namespace platform::tween {

float evaluate(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return detail::withEasing(ease, [t](auto easing) { return easing.template run<float>(t, 0.0f, 1.0f); });
}

} // namespace platform::tween
