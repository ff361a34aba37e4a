#pragma once
// A small creature world: a floor, the player (a body with its camera, which carries the backpack,
// and a view child), the vital bars, experience, and whatever creatures a test adds.

#include "combat/register_types.h"
#include "inventory/backpack_system.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "progression/experience_controller.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace creature_test {

using namespace platform;

// A binary fraction, so that frame times add up exactly.
inline constexpr float kDt = 1.0f / 64;

/// The scene with `creatures` (JSON objects, comma-separated) added; the floor's top is at `floorY`,
/// walkable for the navigation mesh.
inline std::string creatureScene(const std::string& creatures, float floorY = 0) {
    return R"({"objects": [
  {"name": "Floor", "position": [0, )" +
           std::to_string(floorY - 0.5f) + R"(, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [60, 1, 60], "navMeshArea": "Walkable"}}]},
  {"name": "Player", "tag": "Player", "children": [
    {"name": "Camera", "components": [{"type": "BackpackSystem"}], "children": [{"name": "View"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Health", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "Hunger", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "Oxygen", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "Rew", "active": false}, {"name": "Death", "active": false}, {"name": "Bubbles", "active": false},
    {"name": "Red", "components": [{"type": "Image", "fields": {"color": [1, 0, 0, 0], "raycastTarget": false}}]},
    {"name": "Dust", "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"name": "Vitals", "components": [
      {"type": "PlayerVitals", "fields": {
        "healthSlider": "Canvas/Health", "maxHealth": 1, "healthFallRate": 1000,
        "oxygenSlider": "Canvas/Oxygen", "maxOxy": 1, "oxyFallRate": 1000,
        "hungerSlider": "Canvas/Hunger", "maxHunger": 1, "hungerFallRate": 1000,
        "oxyRew": "Canvas/Rew", "healthRew": "Canvas/Rew", "hungerRew": "Canvas/Rew",
        "deathPanel": "Canvas/Death", "bubbles": "Canvas/Bubbles", "player": "Player/Camera",
        "sourceUnderwater": "Canvas/Vitals/Under", "hitSource": "Canvas/Vitals/Hit",
        "particle": "Canvas/Dust:ParticleSystem", "hitClip": ["sounds/hit1", "sounds/hit2"],
        "redscreenP": "Canvas/Red:Image"}}],
      "children": [
        {"name": "Hit", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
        {"name": "Under", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]}]},
  {"name": "Progress", "components": [{"type": "ExperienceController"}]})" +
           (creatures.empty() ? "" : ",\n  " + creatures) + "]}";
}

class CreatureTest : public testing::Test {
protected:
    void SetUp() override { game::registerCombatTypes(); }

    bool load(const std::string& creatures, float floorY = 0) { return world.load(creatureScene(creatures, floorY)); }
    Engine& engine() { return world.engine(); }
    void frames(int n, float dt = kDt) { world.frames(n, dt); }
    void seconds(float s, float dt = kDt) { world.seconds(s, dt); }
    /// Puts the player's camera (what creatures hunt, and whose height says "under water") at `p`.
    void placePlayer(Vec3 p) { world.object("Player").transform().setPosition(p); }
    /// Game times of the hits the player took.
    std::vector<float> hitTimes() {
        std::vector<float> times;
        for (const auto& play : engine().system<audio::AudioSystem>().recording()->playsOf("Canvas/Vitals/Hit"))
            times.push_back(play.time);
        return times;
    }
    int meat() { return game::BackpackSystem::Instance->backpack.countRes.back(); }
    int experience() { return game::ExperienceController::Instance->curExp(); }
    bool exists(std::string_view path) { return engine().find(path) != nullptr; }

    testing_support::TestWorld world;
};

} // namespace creature_test
