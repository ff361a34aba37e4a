/*
 * Describes the effect components' fields and holds the rain's arithmetic, where a clamped
 * intensity scales the number of drops.
 */
#include "platform/render/effects.h"

#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

void Bloom::describe(Descriptor<Bloom>& d) {
    d.field("intensity", &Bloom::intensity).field("threshold", &Bloom::threshold);
}

void WaterSurface::describe(Descriptor<WaterSurface>& d) {
    d.field("waterMode", &WaterSurface::waterMode).field("color", &WaterSurface::color);
}

void RainEffect::describe(Descriptor<RainEffect>& d) {
    d.field("maxDrops", &RainEffect::maxDrops)
        .property("intensity", &RainEffect::intensity, &RainEffect::setIntensity)
        .copiedIntoClones();
}

// NaN is tested first because std::clamp would let it through.
void RainEffect::setIntensity(float value) { m_intensity = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

int RainEffect::dropCount() const {
    // Intensity 0.25 with 1000 drops gives 250; a negative maxDrops counts as 0.
    return static_cast<int>(std::lround(m_intensity * static_cast<float>(std::max(maxDrops, 0))));
}

} // namespace platform::render
