#pragma once
// Screen and world effects: bloom, the water surface's rendering mode and the rain effect.

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform::render {

/// A camera's bloom image effect; on while the component is enabled.
class Bloom final : public Component {
public:
    static void describe(Descriptor<Bloom>& d);
    float intensity = 1;
    float threshold = 0.8f; ///< brightness above which pixels glow [Limit: 0..1]
};

/// How the sea surface is drawn, cheapest first.
enum class WaterMode { Simple, Reflective, Refractive };

/// The sea surface.
class WaterSurface final : public Component {
public:
    static void describe(Descriptor<WaterSurface>& d);
    WaterMode waterMode = WaterMode::Simple;
    Color color{0.1f, 0.4f, 0.6f, 0.8f};
};

/// Rain around the camera: 0 is none, 1 the heaviest.
class RainEffect final : public Component {
public:
    static void describe(Descriptor<RainEffect>& d);
    /// Drops falling at intensity 1.
    int maxDrops = 1000;

    float intensity() const { return m_intensity; }
    /// Stores `value` clamped into 0..1 (NaN stores 0). [Limit: 0..1]
    void setIntensity(float value);
    /// Drops the window draws at the current intensity.
    int dropCount() const;

private:
    float m_intensity = 0;
};

} // namespace platform::render

template <> struct platform::EnumTraits<platform::render::WaterMode> {
    static constexpr std::array<std::pair<platform::render::WaterMode, const char*>, 3> entries{{
        {platform::render::WaterMode::Simple, "Simple"},
        {platform::render::WaterMode::Reflective, "Reflective"},
        {platform::render::WaterMode::Refractive, "Refractive"},
    }};
};
