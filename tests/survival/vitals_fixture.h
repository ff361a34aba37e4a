/*
 * Gives the vitals tests a scene as JSON text and a fixture that loads it and steps it in fixed
 * slices of kDt. A test changes the world through the fixture (the player's height, frames run)
 * and then reads the effects back from the bars, the panels and the recorded sounds. The helpers
 * look objects up by path on each call, so the names in the scene text and the paths in the tests
 * have to stay in step.
 */
#pragma once
// A small vitals scene: the player as a bare object moved by the test, the three bars, their
// refill panels, the death panel, the red overlay, the bubble emitter and the sounds.

#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"
#include "survival/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace vitals_test {

using namespace platform;

// A binary fraction, so that frame times add up exactly.
inline constexpr float kDt = 1.0f / 64;

/// The scene text with the three fall rates given.
inline std::string vitalsScene(const std::string& healthRate = "50", const std::string& hungerRate = "1000",
                               const std::string& oxyRate = "20") {
    // The rates are spliced in as bare JSON numbers, so a caller passes number text such as "50",
    // without quotes around it in the JSON. The raw string is cut just after each "FallRate": key
    // and resumes with the comma that follows the value; a new parameter needs the same kind of
    // cut.
    return R"({"objects": [
  {"name": "Player", "tag": "Player", "position": [0, 1, 0]},
  {"name": "Dust", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Health", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "Hunger", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "Oxygen", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "HealthRew", "active": false}, {"name": "HungerRew", "active": false}, {"name": "OxyRew", "active": false},
    {"name": "DeathPanel", "active": false},
    {"name": "Red", "components": [{"type": "Image", "fields": {"color": [1, 0, 0, 0], "raycastTarget": false}}]},
    {"name": "Bubbles", "active": false},
    {"name": "Vitals", "components": [
      {"type": "AudioSource", "fields": {"clip": "sounds/splash", "playOnAwake": false}},
      {"type": "PlayerVitals", "fields": {
        "healthSlider": "Canvas/Health", "maxHealth": 100, "healthFallRate": )" +
           healthRate + R"(,
        "oxygenSlider": "Canvas/Oxygen", "maxOxy": 100, "oxyFallRate": )" +
           oxyRate + R"(,
        "oxyRew": "Canvas/OxyRew", "healthRew": "Canvas/HealthRew", "hungerRew": "Canvas/HungerRew",
        "hungerSlider": "Canvas/Hunger", "maxHunger": 100, "hungerFallRate": )" +
           hungerRate + R"(,
        "deathPanel": "Canvas/DeathPanel", "bubbles": "Canvas/Bubbles", "player": "Player",
        "sourceUnderwater": "Canvas/Vitals/Underwater", "hitSource": "Canvas/Vitals/Hit",
        "particle": "Dust:ParticleSystem", "hitClip": ["sounds/hit1", "sounds/hit2", "sounds/impact"],
        "redscreenP": "Canvas/Red:Image"}}],
      "children": [
        {"name": "Underwater", "components": [{"type": "AudioSource", "fields": {"clip": "sounds/underwater", "loop": true, "playOnAwake": false}}]},
        {"name": "Hit", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]}]}]})";
}

// Derived fixtures that add objects must call this SetUp first, because it loads the scene they
// build on.
class VitalsTest : public testing::Test {
protected:
    void SetUp() override {
        // Registration precedes the load, since the scene text names PlayerVitals only by its type
        // string.
        game::registerSurvivalTypes();
        ASSERT_TRUE(world.load(vitalsScene()));
        world.frames(1, kDt);
    }

    Engine& engine() { return world.engine(); }
    // The component pointer is dereferenced unchecked, so this and bar() may only be used once the
    // scene is loaded and with objects that carry the component.
    game::PlayerVitals& vitals() { return *world.object("Canvas/Vitals").getComponent<game::PlayerVitals>(); }
    ui::Image& bar(const char* name) { return *world.object(std::string("Canvas/") + name).getComponent<ui::Image>(); }
    bool shown(const char* name) { return world.object(std::string("Canvas/") + name).activeSelf(); }
    // Replaces the whole position, so x and z go back to 0. Nothing reacts until the test runs a
    // frame.
    void setDepth(float y) { world.object("Player").transform().setPosition(Vec3(0, y, 0)); }
    void frames(int n) { world.frames(n, kDt); }
    // At kDt = 1/64, one second is 64 frames.
    void seconds(float s) { world.seconds(s, kDt); }
    /// Sounds started on the source whose object has this path.
    size_t playsOf(const char* source) {
        // The count runs from the start of the test and is not reset by reading it: a sound
        // started twice gives 2, so tests compare totals. The source is given by its full path,
        // such as "Canvas/Vitals/Underwater".
        return engine().system<audio::AudioSystem>().recording()->playsOf(source).size();
    }

    testing_support::TestWorld world;
};

} // namespace vitals_test
