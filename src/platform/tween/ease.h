#pragma once
// Ease: the easing curves a tween can follow.

#include "platform/core/codecs.h"

#include <array>
#include <utility>

namespace platform::tween {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
};

/// The eased progress at `t` of the way from 0 to 1 ([Limit: 0..1]; 0 gives 0, 1 gives 1).
float evaluate(Ease ease, float t);

} // namespace platform::tween

template <> struct platform::EnumTraits<platform::tween::Ease> {
    using E = platform::tween::Ease;
    static constexpr std::array<std::pair<E, const char*>, 10> entries{{
        {E::Linear, "Linear"},
        {E::QuadIn, "QuadIn"},
        {E::QuadOut, "QuadOut"},
        {E::QuadInOut, "QuadInOut"},
        {E::BackIn, "BackIn"},
        {E::BackOut, "BackOut"},
        {E::BackInOut, "BackInOut"},
        {E::ElasticIn, "ElasticIn"},
        {E::ElasticOut, "ElasticOut"},
        {E::ElasticInOut, "ElasticInOut"},
    }};
};
