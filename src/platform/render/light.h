#pragma once
// Light: a sun, lamp or spot with intensity, range and colour.

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::render {

enum class LightType { Directional, Point, Spot };

/// A light the window shades with; a directional light shines along its transform's forward.
class Light final : public Component {
public:
    static void describe(Descriptor<Light>& d);

    LightType type = LightType::Point;
    float intensity = 1;
    float range = 10;     ///< point and spot lights [Units: world units]
    float spotAngle = 30; ///< [Units: degrees]
    Color color{};
};

} // namespace platform::render

template <> struct platform::EnumTraits<platform::render::LightType> {
    static constexpr std::array<std::pair<platform::render::LightType, const char*>, 3> entries{{
        {platform::render::LightType::Directional, "Directional"},
        {platform::render::LightType::Point, "Point"},
        {platform::render::LightType::Spot, "Spot"},
    }};
};
