/*
 * Provides the world shared by the clock and sleep tests: a scene text with a chosen time and
 * clock speed, and a fixture that loads it and reaches the clock, weather and fog. Nothing is
 * loaded in SetUp, so each test calls load() first, and may call it again for a fresh world. The
 * clock and the weather are fetched through their Instance() on every use, so no reference is kept
 * from one load to the next.
 */
#pragma once
// A small world for the clock and the sleep: a player with a body and a camera, a bed 3 units ahead,
// the weather, the clock with its sun, dial, caption and sleep button, the vitals' bars and the sleep.

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/render_settings.h"
#include "platform/ui/graphic.h"
#include "survival/register_types.h"
#include "test_world.h"
#include "world/day_night_cycle.h"
#include "world/register_types.h"
#include "world/weather_controller.h"

#include <gtest/gtest.h>

#include <string>

namespace world_test {

using namespace platform;

inline std::string worldScene(float time, int speed) {
    // The clock and the sleep share the object "Clock", so deactivating it stops both. The sleep
    // canvas starts disabled and the sleep camera inactive, which is the awake state the sleep has
    // to return to. The camera at height 0.9 faces the bed at the same height, inside the player's
    // 2-unit-high box.
    return R"({"objects": [
  {"name": "Sun", "components": [{"type": "Light", "fields": {"type": "Directional"}}]},
  {"name": "Weather", "components": [{"type": "RainEffect"}, {"type": "WeatherController", "fields": {"delay": 1000, "rain": "Weather:RainEffect"}}]},
  {"name": "Player", "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}], "children": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0.9, 0], "components": [{"type": "Camera"}]},
    {"name": "Hud", "components": [{"type": "Canvas"}]}]},
  {"name": "Bed", "tag": "Bed", "position": [0, 0.9, 3], "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 1]}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Dial", "components": [{"type": "Image"}]},
    {"name": "Day", "components": [{"type": "Text", "fields": {"text": "Day: 1"}}]},
    {"name": "SleepButton", "active": false, "components": [{"type": "Image"}]},
    {"name": "Health", "components": [{"type": "Image"}]},
    {"name": "Hunger", "components": [{"type": "Image"}]},
    {"name": "Oxygen", "components": [{"type": "Image"}]}]},
  {"name": "SleepCanvas", "components": [{"type": "Canvas", "enabled": false}], "children": [
    {"name": "Caption", "components": [{"type": "Text", "fields": {"text": "Sleep"}}]}]},
  {"name": "SleepCamera", "active": false, "components": [{"type": "Camera"}]},
  {"name": "Vitals", "components": [{"type": "PlayerVitals", "fields": {"healthSlider": "Canvas/Health:Image",
    "hungerSlider": "Canvas/Hunger:Image", "oxygenSlider": "Canvas/Oxygen:Image", "maxHealth": 1, "maxHunger": 1,
    "maxOxy": 1, "healthFallRate": 10000, "hungerFallRate": 10000, "oxyFallRate": 10000}}]},
  {"name": "Clock", "components": [{"type": "DayNightCycle", "fields": {"time": )" +
           std::to_string(time) + R"(, "speed": )" + std::to_string(speed) + R"(,
    "sunTransform": "Sun", "sun": "Sun:Light", "dayNightUI": "Canvas/Dial:Image", "curDay": "Canvas/Day:Text",
    "sleepButton": "Canvas/SleepButton", "mainCamera": "Player/Camera:Camera",
    "nightSky": "materials/nightSky", "daySky": "materials/daySky"}},
    {"type": "SleepSystem", "fields": {"mainCanvas": "Player/Hud:Canvas", "secCanvas": "SleepCanvas:Canvas",
    "camSec": "SleepCamera", "player": "Player", "textSleep": "SleepCanvas/Caption:Text",
    "mainCamera": "Player/Camera:Camera"}}]}]})";
}

class WorldTest : public testing::Test {
protected:
    void SetUp() override {
        // The survival types are needed as well, because the scene contains a PlayerVitals.
        game::registerSurvivalTypes();
        game::registerWorldTypes();
    }
    void load(float time, int speed) {
        // A failed ASSERT returns from load() only: the test is marked as failed, but the calling
        // code carries on.
        ASSERT_TRUE(world.load(worldScene(time, speed)));
        // The clock already advances in this frame, by the speed times the frame's length; at
        // speed 0 the time stays exactly as given.
        world.frames(1);
    }
    // Valid only after load(), as the pointer is not checked.
    game::DayNightCycle& clock() { return *game::DayNightCycle::Instance(); }
    game::WeatherController& weather() { return *game::WeatherController::Instance(); }
    render::RenderSettings& fog() { return world.engine().system<render::RenderSettings>(); }
    bool shown(const char* path) { return world.object(path).activeSelf(); }
    /// Runs frames until the next one will be a bed-check frame (its count a multiple of 5).
    void toBeforeBedCheck() {
        // At a count of 7 this runs two frames and stops at 9, so the caller's next frame is
        // number 10. At 9 it runs none. The frames it does run are never check frames, so state
        // set beforehand is still unseen by the bed check.
        while ((world.engine().frameCount() + 1) % game::DayNightCycle::kBedCheckFrames != 0)
            world.frames(1);
    }
    // The test framework builds a new fixture for each test, so tests do not share a world.
    testing_support::TestWorld world;
};

} // namespace world_test
