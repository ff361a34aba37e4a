#pragma once
// DayNightCycle: the 24-hour clock, the sun, the dial, the day and night skies, the day counter,
// the night fog and the bed check that offers the sleep button.

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/render/material.h"

#include <string>

namespace platform::render {
class Camera;
class Light;
} // namespace platform::render
namespace platform::ui {
class Image;
class Text;
} // namespace platform::ui

namespace game {

/// Every frame: the sky swap, the clock step, then the night fog and (each fifth frame) the bed
/// check. It sits outside the player's object, so the clock keeps running while a sleep has the
/// player deactivated. One per game scene, reached through Instance().
class DayNightCycle final : public platform::Component {
public:
    static void describe(platform::Descriptor<DayNightCycle>& d);

    /// Clock landmarks. [Units: s since midnight]
    static constexpr float kDayLength = 86400, kNoon = 43200;
    static constexpr float kNightFrom = 72000, kNightUntil = 24000;
    static constexpr float kDaySkyFrom = 25000, kNightSkyFrom = 72000, kSkyWindow = 100;
    /// The sun is at the horizon at 07:30.
    static constexpr float kSunrise = 27000;
    static constexpr float kSunYaw = -25;
    /// Seconds after a sky swap before the next may happen.
    static constexpr float kSkyLatch = 10;
    /// The bed must be this close along the view. [Units: world units]
    static constexpr float kBedReach = 4;
    static constexpr int kBedCheckFrames = 5;

    /// The clock: seconds since midnight, 0 to 86400. [Units: s]
    float time = 0;
    platform::Ref<platform::GameObject> sunTransform;
    platform::Ref<platform::render::Light> sun;
    platform::Ref<platform::ui::Image> dayNightUI;
    /// The sun intensity of the last frame. [Limit: 0..1]
    float intensity = 0;
    platform::Ref<platform::ui::Text> curDay;
    int days = 1;
    platform::Ref<platform::GameObject> sleepButton;
    /// The player's camera the bed check looks through (the main camera when unset).
    platform::Ref<platform::render::Camera> mainCamera;
    /// Clock seconds per second of game time; multiplied by 17 during a sleep.
    int speed = 1;
    /// True while the player may sleep; false during a sleep and the rest after it.
    bool isSleeping = true;
    platform::Asset<platform::render::Material> nightSky;
    platform::Asset<platform::render::Material> daySky;

    /// The live component, or nullptr when there is none.
    static DayNightCycle* Instance() { return instance.get(); }

    /// True at night: from 20:00 until 06:40, both ends included.
    static bool isNight(float clock);
    /// The clock as hours, minutes and seconds ("06:40:00"), refreshed every frame.
    std::string currentTime() const;

    /// Sky swap at dusk and dawn.
    void ChangeMusic();
    /// Clock step, sun, dial and intensity.
    void ChangeTime();
    /// Night fog and, on every fifth frame, the bed check.
    void InteractBed();
    /// Raises the day counter and blinks its caption.
    platform::Routine ChangeDayText();
    /// Writes the caption: the word "Day" (translated by this object's LocalTranslate), ": " and the count.
    void ShowDay();
    /// Re-arms the sky swap after 10 s.
    platform::Routine MusicChange();

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    static inline platform::EngineRef<DayNightCycle> instance;

    void checkBed();
    void setCaptionAlpha(float alpha);
    void showSleepButton(bool shown);

    bool musicChange = false;
    float m_clockShown = 0; ///< the clock as of the last step; its text is made only when read
    bool m_warnedWeather = false;
    bool m_warnedCollider = false;
};

} // namespace game
