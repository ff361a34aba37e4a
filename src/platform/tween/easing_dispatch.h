/*
 * Turns an Ease value known only at run time into the matching tweeny easing object and passes
 * that to a callable.
 */
#pragma once
// Calls f with the tweeny easing of an Ease value. Private to platform/tween.

#include "platform/tween/ease.h"

#include <cstdint>
#include <tweeny/tweeny.h>

namespace platform::tween::detail {

// The easings differ in type, so `f` must accept them all and return one same type for each.
template <class F> decltype(auto) withEasing(Ease ease, F&& f) {
    using E = tweeny::easing;
    switch (ease) {
    case Ease::QuadIn:
        return f(E::quadraticIn);
    case Ease::QuadOut:
        return f(E::quadraticOut);
    case Ease::QuadInOut:
        return f(E::quadraticInOut);
    case Ease::BackIn:
        return f(E::backIn);
    case Ease::BackOut:
        return f(E::backOut);
    case Ease::BackInOut:
        return f(E::backInOut);
    case Ease::ElasticIn:
        return f(E::elasticIn);
    case Ease::ElasticOut:
        return f(E::elasticOut);
    case Ease::ElasticInOut:
        return f(E::elasticInOut);
    case Ease::Linear:
        break;
    }
    // Linear lands here, as would a value outside the enum.
    return f(E::linear);
}

} // namespace platform::tween::detail
