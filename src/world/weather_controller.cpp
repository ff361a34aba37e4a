/*
 * Draws a weather kind at random whenever a countdown runs out and plays its effect through
 * routines that go on across frames. update hands the current kind to its handler first and counts
 * down afterwards, so a kind drawn in one frame starts its effect in the next. isReady links the
 * two: a draw sets it and the handler that starts the routine clears it. Lightning has a countdown
 * of its own inside a storm. Rain and storm share RainOnCor, whose levels reach the rain effect
 * and its sound through setRain.
 */
#include "world/weather_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "world/player_object.h"
#include "world/ramp.h"

#include <cmath>
#include <string>

namespace game {

using platform::Color;
using platform::GameObject;
using platform::Ref;

namespace {

// FogOn pulls the fog's end in to 30 and afterwards leaves it at 500, whatever the scene had
// before.
constexpr float kFogEnd = 30, kClearFogEnd = 500;
constexpr Color kFogColor{1, 1, 1, 1};
/// The fog the night and the underwater view also set.
constexpr Color kClearFogColor{0, 0.5f, 0.5f, 1};
/// Seconds before the weather's end that the fog lifts.
constexpr float kFogLift = 10;
/// A flash left behind by a stopped routine is removed after this. [Units: s]
constexpr float kFlashLifetime = 5;

// Each drawn weather must last: a delay of 0 or less would draw a new kind, and start its routines, every frame.
std::string checkDelay(float seconds) {
    // The isfinite test also refuses infinity, which the countdown in update would never bring to
    // 0.
    return std::isfinite(seconds) && seconds > 0
               ? std::string()
               : "expected a positive number of seconds, got " + platform::floatToJson(seconds).dump() +
                     " (a new weather would be drawn every frame)";
}

} // namespace

void WeatherController::describe(platform::Descriptor<WeatherController>& d) {
    d.field("type", &WeatherController::type)
        .field("rain", &WeatherController::rain)
        .field("delay", &WeatherController::delay, checkDelay)
        .field("timer", &WeatherController::timer)
        .field("lightPref", &WeatherController::lightPref)
        .field("isWater", &WeatherController::isWater)
        .field("thunderSource", &WeatherController::thunderSource)
        .field("thunderClip", &WeatherController::thunderClip)
        .field("rainSource", &WeatherController::rainSource);
}

void WeatherController::awake() {
    instance = this;
    if (!rain)
        platform::log::warning("WeatherController on '" + gameObject().path() + "': no rain effect; rain stays unseen");
}

// Whatever the timer held before is replaced, so the starting kind lasts 80 s, not `delay`.
void WeatherController::start() { timer = kFirstDraw; }

void WeatherController::onDestroy() {
    // A later component may have taken over `instance` in its awake; that one must stay
    // registered.
    if (instance.get() == this) instance.reset();
}

void WeatherController::update() {
    switch (type) {
    case WeatherType::STORM:
        Storm();
        break;
    case WeatherType::FOG:
        Fog();
        break;
    case WeatherType::RAIN:
        Rain();
        break;
    case WeatherType::CLEAN:
        break;
    }
    if (timer <= 0) {
        isReady = true;
        // The upper end is exclusive, so this gives 0 to 3, the values of WeatherType. The same
        // kind may come up twice running, and isReady then starts its effect afresh.
        type = static_cast<WeatherType>(engine().random().range(0, 4));
        timer = delay;
    } else {
        timer -= engine().deltaTime();
    }
}

void WeatherController::Rain() {
    if (!isReady) return;
    startRoutine(RainOnCor(0.5f));
    isReady = false;
}

void WeatherController::Storm() {
    if (isReady) {
        startRoutine(RainOnCor(1));
        isReady = false;
    }
    // This countdown runs only while a storm is in force and starts at 0, so the first storm
    // flashes at once. What is left of it carries over to the next storm.
    if (timerLightning <= 0) {
        startRoutine(LightningCor());
        timerLightning = kLightningInterval;
    } else {
        timerLightning -= engine().deltaTime();
    }
}

void WeatherController::Fog() {
    if (!isReady) return;
    startRoutine(FogOn());
    isReady = false;
}

void WeatherController::setRain(float level) {
    if (rain) rain->setIntensity(level);
    if (!rainSource) return;
    rainSource->volume = level;
    // Play and Stop are called only when the playing state has to change, since the ramps come
    // through here each frame.
    if (level > 0 && !rainSource->isPlaying())
        rainSource->Play();
    else if (level <= 0 && rainSource->isPlaying())
        rainSource->Stop();
}

// At the header's rates, rain at 0.5 rises for about 10 s, holds for 50 s and fades for about 5 s,
// 65 s in all. A storm at 1 takes about 20 + 50 + 10 = 80 s. Both fit in the default delay of 120
// s.
platform::Routine WeatherController::RainOnCor(float intensity) {
    float level = 0;
    setRain(level);
    co_await platform::nextFrame();
    for (;;) {
        level += rampStep(engine().deltaTime(), kRainRise);
        if (level > intensity) break; // the step past the target is not applied
        setRain(level);
        co_await platform::nextFrame();
    }
    co_await platform::wait(kRainHold);
    // The rise stopped at its last step within the target, so the exact value is set here for the
    // fade to start from.
    level = intensity;
    setRain(level);
    co_await platform::nextFrame();
    for (;;) {
        level -= rampStep(engine().deltaTime(), kRainFall);
        if (level < 0) break;
        setRain(level);
        co_await platform::nextFrame();
    }
    // The step below 0 was dropped too, so this last call brings the level to 0 and stops the
    // sound.
    setRain(0);
}

platform::Routine WeatherController::FogOn() {
    co_await platform::nextFrame();
    if (isWater) co_return;
    auto& fog = engine().system<platform::render::RenderSettings>();
    // The fog starts at the eye while it lasts: the scene's own fog may start farther out than it ends.
    const float start = fog.fogStartDistance;
    fog.fogColor = kFogColor;
    fog.fogEndDistance = kFogEnd;
    fog.fogStartDistance = 0;
    // With the default delay of 120 s the thick fog stays for 110 s.
    co_await platform::wait(delay - kFogLift);
    fog.fogEndDistance = kClearFogEnd;
    fog.fogColor = kClearFogColor;
    fog.fogStartDistance = start;
}

platform::Routine WeatherController::LightningCor() {
    if (lightPref.empty()) co_return;
    auto& random = engine().random();
    const GameObject* original =
        lightPref[static_cast<size_t>(random.range(0, static_cast<int>(lightPref.size())))].get();
    // Both places are drawn before the template is checked, so an empty reference uses up as many
    // random numbers as a good one.
    const float x = random.range(-kFlashSpread, kFlashSpread), z = random.range(-kFlashSpread, kFlashSpread);
    if (!original) co_return;
    const GameObject* player = playerObject(engine());
    const platform::Quat facing = player ? player->transform().rotation() : platform::Quat(1, 0, 0, 0);
    const Ref<GameObject> flash(engine().instantiate(*original, platform::Vec3(x, kFlashHeight, z), facing));
    if (!flash) co_return;
    engine().destroy(*flash, kFlashLifetime); // in case this routine is stopped half way
    if (!flash->getComponentInChildren<platform::render::Renderer>()) {
        if (!m_warnedRenderer)
            platform::log::warning("WeatherController on '" + gameObject().path() + "': lightning template '" +
                                   original->name() + "' has no renderer to flash");
        // Set after the first such flash, so a storm doesn't repeat the warning every 3 s. The
        // flash still goes on, as it may have lights or thunder.
        m_warnedRenderer = true;
    }
    if (thunderSource) thunderSource->PlayOneShot(thunderClip);
    // The lights' own intensities are kept because show scales from them; scaling the current
    // value would compound from frame to frame, and the first call with 0 would leave them dark
    // for good.
    std::vector<float> lit;
    for (const auto* light : flash->getComponentsInChildren<platform::render::Light>())
        lit.push_back(light->intensity);
    // The bolt's tint and its lights follow the flash's brightness `a`.
    auto show = [&](float a) {
        // The flash can be gone after any wait, so each call checks the reference again.
        if (!flash) return;
        for (auto* r : flash->getComponentsInChildren<platform::render::Renderer>())
            r->setColor("_TintColor", Color{1, 1, 1, a});
        const auto lights = flash->getComponentsInChildren<platform::render::Light>();
        for (size_t i = 0; i < lights.size() && i < lit.size(); ++i)
            lights[i]->intensity = lit[i] * a;
    };
    float a = 0;
    show(a);
    co_await platform::nextFrame();
    for (;;) {
        a += rampStep(engine().deltaTime(), kFlashRise);
        if (a > 1) break;
        show(a);
        co_await platform::nextFrame();
    }
    float b = 1;
    show(b);
    co_await platform::nextFrame();
    for (;;) {
        b -= rampStep(engine().deltaTime(), kFlashFall);
        if (b < 0) break;
        show(b);
        co_await platform::nextFrame();
    }
    if (flash) engine().destroy(*flash);
}

} // namespace game
