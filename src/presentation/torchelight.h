#pragma once
// Torchelight: a torch's flickering light and flame.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace game {

/// Each frame keeps `IntensityLight` within 0 and `MaxLightIntensity`, flickers the light about
/// it, colours the light from red to yellow by it and sets the flame's emission to 20 per unit.
class Torchelight final : public platform::Component {
public:
    static void describe(platform::Descriptor<Torchelight>& d);
    static constexpr float kFlicker = 0.1f, kFlickerRate = 30, kFlamesPerUnit = 20;

    /// Carries the light.
    platform::Ref<platform::GameObject> TorchLight;
    /// Carries the flame's particle system.
    platform::Ref<platform::GameObject> MainFlame;
    float MaxLightIntensity = 1;
    float IntensityLight = 1;

    void start() override;
    void update() override;

private:
    void setFlame();
};

} // namespace game
