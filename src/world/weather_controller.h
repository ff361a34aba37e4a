#pragma once
// WeatherController: clear weather, rain, storms with lightning and fog, drawn at random on a timer.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "world/weather_type.h"

#include <vector>

namespace platform::audio {
class AudioSource;
}
namespace platform::render {
class RainEffect;
}

namespace game {

/// Holds the weather in force and counts down `delay` seconds to the next random kind. Rain and
/// storm ramp the rain effect up, hold it for 50 s and let it die away; a storm also throws a
/// lightning flash every 3 s; fog thickens the scene's fog unless `isWater` is set (night or
/// under water). One per game scene, reached through Instance().
class WeatherController final : public platform::Component {
public:
    static void describe(platform::Descriptor<WeatherController>& d);

    /// Seconds until the first draw.
    static constexpr float kFirstDraw = 80;
    static constexpr float kLightningInterval = 3;
    /// Rain ramps up by this fraction of full per second, and fades by twice as much. [Units: 1/s]
    static constexpr float kRainRise = 1.0f / 20, kRainFall = 1.0f / 10;
    /// Seconds a rain or storm holds its full strength.
    static constexpr float kRainHold = 50;
    /// Flashes brighten and fade by these fractions per second. [Units: 1/s]
    static constexpr float kFlashRise = 5, kFlashFall = 7;
    /// Flashes strike within this distance of the world's centre in x and z, at this height. [Units: world units]
    static constexpr float kFlashSpread = 35, kFlashHeight = 7;

    WeatherType type = WeatherType::CLEAN;
    platform::Ref<platform::render::RainEffect> rain;
    /// Seconds each drawn weather lasts; the loader refuses 0 or less. [Units: s]
    float delay = 120;
    /// Seconds left of the current weather. [Units: s]
    float timer = 0;
    /// Lightning flash templates, one drawn at random for each flash.
    std::vector<platform::Ref<platform::GameObject>> lightPref;
    /// While true the fog weather does not start (night fog or under water).
    bool isWater = false;
    /// Plays a thunder clap with each flash, and the rain's hiss with its level as the volume.
    platform::Ref<platform::audio::AudioSource> thunderSource;
    platform::Asset<platform::audio::AudioClip> thunderClip;
    platform::Ref<platform::audio::AudioSource> rainSource;

    /// The live component, or nullptr when there is none.
    static WeatherController* Instance() { return instance.get(); }

    /// Per-frame handlers of the three active kinds: each starts its effect once.
    void Rain();
    void Storm();
    void Fog();
    /// Ramps the rain effect to `intensity`, holds it and fades it out; runs to its end.
    platform::Routine RainOnCor(float intensity);
    /// Thickens the fog for `delay` - 10 seconds unless `isWater` is set.
    platform::Routine FogOn();
    /// One lightning flash from a random template of `lightPref`.
    platform::Routine LightningCor();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    static inline platform::EngineRef<WeatherController> instance;

    void setRain(float level);

    bool isReady = true;
    float timerLightning = 0;
    bool m_warnedRenderer = false;
};

} // namespace game
