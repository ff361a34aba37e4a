#pragma once
// WeatherType: the four kinds of weather, numbered as scene files and saved values give them.

#include "platform/core/codecs.h"

namespace game {

/// The weather in force; each kind starts its effect once when it is drawn.
enum class WeatherType { CLEAN = 0, STORM = 1, RAIN = 2, FOG = 3 };

} // namespace game

template <> struct platform::EnumTraits<game::WeatherType> {
    static constexpr std::array<std::pair<game::WeatherType, const char*>, 4> entries{{
        {game::WeatherType::CLEAN, "CLEAN"},
        {game::WeatherType::STORM, "STORM"},
        {game::WeatherType::RAIN, "RAIN"},
        {game::WeatherType::FOG, "FOG"},
    }};
};
