/*
 * Steps a clock in seconds since midnight and derives the sun's angle, the dial, the light
 * intensity, the skybox, the night fog and the sleep button from it. Each update swaps the sky by
 * the clock as the last frame left it, then steps the clock, then does the night work on the new
 * value. SleepSystem shares two fields: it raises speed for a sleep and clears isSleeping until
 * the rest is over. The caption blink and the sky latch run as routines beside the update.
 */
#include "world/day_night_cycle.h"

#include "frontend/local_translate.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"
#include "world/ramp.h"
#include "world/sleep_system.h"
#include "world/weather_controller.h"

#include <cmath>
#include <cstdio>

namespace game {

using platform::Vec3;

namespace {

constexpr platform::Color kNightFogColor{0, 0.5f, 0.5f, 1};
constexpr float kNightFogUnderwater = 30, kNightFogEnd = 500;
/// The caption fades out and back in at this rate. [Units: 1/s]
constexpr float kBlinkRate = 2;

// Negative clocks count as 0 and fractions are dropped. For 24000.9 the total is 24000: 24000 /
// 3600 = 6, 400 % 60 = 40 and 0 seconds, giving "06:40:00".
std::string clockText(float clock) {
    const auto total = static_cast<long>(std::floor(std::max(clock, 0.0f)));
    char text[64];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

} // namespace

void DayNightCycle::describe(platform::Descriptor<DayNightCycle>& d) {
    d.field("time", &DayNightCycle::time)
        .property("currentTime", &DayNightCycle::currentTime)
        .field("sunTransform", &DayNightCycle::sunTransform)
        .field("sun", &DayNightCycle::sun)
        .field("dayNightUI", &DayNightCycle::dayNightUI)
        .field("intensity", &DayNightCycle::intensity)
        .field("curDay", &DayNightCycle::curDay)
        .field("days", &DayNightCycle::days)
        .field("sleepButton", &DayNightCycle::sleepButton)
        .field("mainCamera", &DayNightCycle::mainCamera)
        .field("speed", &DayNightCycle::speed)
        .field("isSleeping", &DayNightCycle::isSleeping)
        .field("nightSky", &DayNightCycle::nightSky)
        .field("daySky", &DayNightCycle::daySky);
}

// Night spans midnight, so passing either bound is enough: 80000 passes the first test, 10000 the
// second and 43200 neither.
bool DayNightCycle::isNight(float clock) { return clock >= kNightFrom || clock <= kNightUntil; }

void DayNightCycle::awake() {
    instance = this;
    days = 1;
}

void DayNightCycle::start() {
    // Arms the sky swap; the field begins false, and ChangeMusic returns early until it is set.
    musicChange = true;
    ShowDay(); // in the player's language from the first frame
    // The skies change only at dusk and dawn: a clock that starts between them starts with the sky of its hour.
    const bool nightSkyShown = time >= kNightSkyFrom || time < kDaySkyFrom;
    // A clock of 24500 still gets the night sky, although isNight ended at 24000, because the day
    // sky waits for 25000. An unset material leaves the skybox alone.
    if (const auto& sky = nightSkyShown ? nightSky : daySky; sky.get())
        engine().system<platform::render::RenderSettings>().skybox = sky;
    if (!mainCamera)
        mainCamera = platform::Ref<platform::render::Camera>(gameObject().getComponent<platform::render::Camera>());
}

void DayNightCycle::onDestroy() {
    // Another component may have taken the slot since, so only the current holder clears it.
    if (instance.get() == this) instance.reset();
}

void DayNightCycle::onDisable() {
    // A sleep needs the clock: without it the sleep ends now, so the player cannot stay asleep.
    if (SleepSystem* sleep = SleepSystem::Instance()) sleep->Interrupt();
    // A blink may be partway through its fade, so the caption goes back to full opacity.
    setCaptionAlpha(1);
}

void DayNightCycle::update() {
    ChangeMusic();
    ChangeTime();
    InteractBed();
}

std::string DayNightCycle::currentTime() const { return clockText(m_clockShown); }

void DayNightCycle::ChangeMusic() {
    // The clock moves in steps, so the swap tests a window of 100 clock seconds, not one exact
    // value. A step must be shorter than that to land inside: at speed 17, a frame of less than
    // about 5.9 s.
    const bool dusk = time >= kNightSkyFrom && time <= kNightSkyFrom + kSkyWindow;
    const bool dawn = time >= kDaySkyFrom && time <= kDaySkyFrom + kSkyWindow;
    if (!musicChange || !(dusk || dawn)) return;
    platform::log::debug("Change");
    engine().system<platform::render::RenderSettings>().skybox = dusk ? nightSky : daySky;
    // Disarmed so that the next frames in the window do not swap again. At speed 1 the window
    // outlasts the 10 s latch, and the same sky is then set again.
    musicChange = false;
    startRoutine(MusicChange());
}

platform::Routine DayNightCycle::MusicChange() {
    co_await platform::wait(kSkyLatch);
    musicChange = true;
}

void DayNightCycle::ChangeTime() {
    time += engine().deltaTime() * static_cast<float>(speed);
    // The excess over a full day is dropped: 86401 becomes 0, not 1. Exactly 86400 still belongs
    // to the old day.
    if (time > kDayLength) {
        startRoutine(ChangeDayText());
        time = 0;
    }
    m_clockShown = time;
    // One full turn a day, with pitch 0 at 27000. Noon gives (43200 - 27000) / 86400 * 360 = 67.5
    // degrees; clocks before 27000 give negative angles.
    if (sunTransform) sunTransform->transform().setEulerAngles(Vec3((time - kSunrise) / kDayLength * 360, kSunYaw, 0));
    if (dayNightUI) dayNightUI->transform().setEulerAngles(Vec3(0, 0, time / kDayLength * 360));
    // A straight ramp from 0 at midnight to 1 at noon and back: 21600 gives 1 - 21600 / 43200 =
    // 0.5.
    intensity = 1 - std::abs(kNoon - time) / kNoon;
    if (sun) sun->intensity = intensity;
}

void DayNightCycle::InteractBed() {
    WeatherController* weather = WeatherController::Instance();
    if (!weather && !m_warnedWeather) {
        platform::log::warning("DayNightCycle on '" + gameObject().path() +
                               "': no WeatherController in the scene; the night fog stays off");
        m_warnedWeather = true;
    }
    if (!isNight(time)) {
        // Cleared by day so that the fog is written again when night comes.
        if (weather) weather->isWater = false;
        showSleepButton(false); // no sleeping in the day, even with the bed in view
        return;
    }
    // Here isWater marks the night fog as already written, so the settings are not overwritten
    // every frame. The distance follows inWater at the moment of writing.
    if (weather && !weather->isWater) {
        auto& fog = engine().system<platform::render::RenderSettings>();
        const PlayerVitals* vitals = PlayerVitals::Instance();
        fog.fogColor = kNightFogColor;
        fog.fogEndDistance = vitals && vitals->inWater ? kNightFogUnderwater : kNightFogEnd;
        weather->isWater = true;
    }
    // Between checks the button keeps its last state.
    if (engine().frameCount() % kBedCheckFrames == 0) checkBed();
}

void DayNightCycle::checkBed() {
    platform::render::Camera* camera = mainCamera ? mainCamera.get() : platform::render::Camera::main(engine());
    if (!camera || !camera->isActiveAndEnabled()) return;
    // The player's own body must not catch the ray.
    platform::physics::Collider* body = camera->gameObject().getComponentInParent<platform::physics::Collider>();
    if (!body && !m_warnedCollider) {
        platform::log::warning("DayNightCycle on '" + gameObject().path() + "': camera '" +
                               camera->gameObject().path() + "' has no collider on it or above it; casting past none");
        m_warnedCollider = true;
    }
    // Remembers whether the collider was on, so that one already disabled is not switched on after
    // the cast.
    const bool lifted = body && body->enabled();
    if (lifted) body->setEnabled(false);
    const platform::Vec2 centre{static_cast<float>(engine().screenWidth() / 2),
                                static_cast<float>(engine().screenHeight() / 2)};
    const platform::render::Ray ray = camera->screenPointToRay(centre);
    const auto hit = platform::physics::raycast(engine(), ray.origin, ray.direction, kBedReach);
    if (lifted) body->setEnabled(true);
    const bool bed = hit && hit->gameObject && hit->gameObject->compareTag("Bed");
    // With a bed in view but isSleeping false the button is left as it is; SleepCor has already
    // hidden it.
    if (!bed)
        showSleepButton(false);
    else if (isSleeping)
        showSleepButton(true);
}

void DayNightCycle::showSleepButton(bool shown) {
    // InteractBed calls this on every daytime frame, so setActive is reached only on a real
    // change.
    if (sleepButton && sleepButton->activeSelf() != shown) sleepButton->setActive(shown);
}

void DayNightCycle::setCaptionAlpha(float alpha) {
    // Replaces the whole colour, so the caption turns white whatever tint it had.
    if (curDay) curDay->color = platform::Color{1, 1, 1, alpha};
}

void DayNightCycle::ShowDay() {
    if (curDay) curDay->text = Vantor::LocalTranslate::textOf(gameObject(), "Day") + ": " + std::to_string(days);
}

// The new count is written before the fade begins. At 2 per second the caption takes about half a
// second to vanish and as long to return.
platform::Routine DayNightCycle::ChangeDayText() {
    days += 1;
    ShowDay();
    float a = 1;
    while (a >= 0) {
        setCaptionAlpha(a);
        co_await platform::nextFrame();
        a -= rampStep(engine().deltaTime(), kBlinkRate);
    }
    // The loop can step past the end without writing it: steps of 0.3 show 1, 0.7, 0.4 and 0.1,
    // then stop at -0.2. The exact end value is therefore set here, and likewise after the second
    // loop.
    setCaptionAlpha(0);
    a = 0;
    while (a <= 1) {
        setCaptionAlpha(a);
        co_await platform::nextFrame();
        a += rampStep(engine().deltaTime(), kBlinkRate);
    }
    setCaptionAlpha(1);
}

} // namespace game
