/*
 * Drives a torch's light and flame from one number, IntensityLight. Each update first clamps that
 * number, then derives the light's brightness and colour and the particle emission from it, so
 * other code changes the torch by writing IntensityLight alone.
 */
#include "presentation/torchelight.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

namespace game {

void Torchelight::describe(platform::Descriptor<Torchelight>& d) {
    d.field("TorchLight", &Torchelight::TorchLight)
        .field("MainFlame", &Torchelight::MainFlame)
        .field("MaxLightIntensity", &Torchelight::MaxLightIntensity)
        .field("IntensityLight", &Torchelight::IntensityLight);
}

void Torchelight::setFlame() {
    if (auto* flame = MainFlame ? MainFlame->getComponent<platform::render::ParticleSystem>() : nullptr)
        flame->emissionRate = IntensityLight * kFlamesPerUnit;
}

void Torchelight::start() {
    auto* light = TorchLight ? TorchLight->getComponent<platform::render::Light>() : nullptr;
    if (!light || !MainFlame || !MainFlame->getComponent<platform::render::ParticleSystem>())
        platform::log::warning("Torchelight on '" + gameObject().path() + "': needs a light and a flame");
    if (light) light->intensity = IntensityLight;
    setFlame();
}

void Torchelight::update() {
    // A negative maximum counts as 0, which keeps the upper bound from falling below the lower
    // one.
    IntensityLight = std::min(std::max(IntensityLight, 0.0f), std::max(MaxLightIntensity, 0.0f));
    if (auto* light = TorchLight ? TorchLight->getComponent<platform::render::Light>() : nullptr) {
        const float t = std::clamp(std::cos(engine().time() * kFlickerRate), 0.0f, 1.0f);
        // At IntensityLight 1 the result runs from 0.5 + 0.9 = 1.4 to 0.5 + 1.1 = 1.6. The clamped
        // cosine is 0 for half of each cycle, so the light rests at the lower value between peaks.
        light->intensity = IntensityLight * 0.5f + std::lerp(IntensityLight - kFlicker, IntensityLight + kFlicker, t);
        light->color =
            platform::Color{std::min(IntensityLight / 1.5f, 1.0f), std::min(IntensityLight * 0.5f, 1.0f), 0, 1};
    }
    setFlame();
}

} // namespace game
