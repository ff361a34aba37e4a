#pragma once
// A player (capsule, audio source, controller, camera child with the hands' animator) over an
// optional floor; the test drives the input system's script overrides.

#include "combat/first_person_controller.h"
#include "combat/register_types.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/character_controller.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace controller_test {

using namespace platform;

/// One physics step per frame.
inline constexpr float kDt = 0.02f;

struct Place {
    float playerY = 1;                 ///< centre of the 2-unit capsule
    std::optional<float> floorTop = 0; ///< none: open water all the way down
    float cameraPitch = 0;             ///< [Units: degrees] down is positive
    std::string extraObjects;          ///< more scene objects, each followed by a comma
    float radius = 0.5f;               ///< the capsule's
    float height = 2;                  ///< the capsule's, caps included
};

/// The player swimming at y = -20 in water with no floor.
inline Place openWater(float cameraPitch = 0) {
    Place p;
    p.playerY = -20;
    p.floorTop.reset();
    p.cameraPitch = cameraPitch;
    return p;
}

/// The player over a floor whose top is at `top` (standing on it at the default height).
inline Place onFloor(float top = 0, float playerY = 1, float cameraPitch = 0, std::string extraObjects = {}) {
    Place p;
    p.floorTop = top;
    p.playerY = playerY;
    p.cameraPitch = cameraPitch;
    p.extraObjects = std::move(extraObjects);
    return p;
}

inline std::string controllerScene(const Place& s) {
    std::string floor;
    if (s.floorTop)
        floor = R"({"name": "Floor", "position": [0, )" + std::to_string(*s.floorTop - 0.5f) +
                R"(, 0], "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},)";
    return R"({"objects": [)" + floor + s.extraObjects + R"(
  {"name": "Player", "tag": "Player", "position": [0, )" +
           std::to_string(s.playerY) + R"(, 0], "components": [
    {"type": "CharacterController", "fields": {"radius": )" +
           std::to_string(s.radius) + R"(, "height": )" + std::to_string(s.height) + R"(}},
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "FirstPersonController", "fields": {
      "m_WalkSpeed": 5, "m_RunSpeed": 10, "m_JumpSpeed": 10, "m_StickToGroundForce": 10, "m_GravityMultiplier": 2,
      "m_StepInterval": 5, "m_JumpSound": "sounds/jump", "m_LandSound": "sounds/land",
      "m_FootstepSounds": ["sounds/footstep1", "sounds/footstep2", "sounds/footstep3", "sounds/footstep4"]}}],
    "children": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0.8, 0], "eulerAngles": [)" +
           std::to_string(s.cameraPitch) + R"(, 0, 0], "components": [{"type": "Camera"}], "children": [
        {"name": "Hands", "components": [{"type": "Animator"}]}]}]}]})";
}

class ControllerTest : public testing::Test {
protected:
    void SetUp() override { game::registerCombatTypes(); }
    /// A fresh world with the scene of `s`, one frame in.
    bool load(const Place& s) {
        m_world = std::make_unique<testing_support::TestWorld>();
        if (!m_world->load(controllerScene(s))) return false;
        frames(1);
        return true;
    }
    testing_support::TestWorld& world() { return *m_world; }
    Engine& engine() { return world().engine(); }
    input::InputSystem& input() { return engine().system<input::InputSystem>(); }
    game::FirstPersonController& fpc() { return *world().object("Player").getComponent<game::FirstPersonController>(); }
    physics::CharacterController& body() {
        return *world().object("Player").getComponent<physics::CharacterController>();
    }
    Transform& player() { return world().object("Player").transform(); }
    Transform& camera() { return world().object("Player/Camera").transform(); }
    void frames(int n) { world().frames(n, kDt); }
    void pressJump() { input().scriptButton("Jump", input::InputSystem::ScriptButton::Press); }
    /// The clips the player's audio source started, in order.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& p : engine().system<audio::AudioSystem>().recording()->playsOf("Player"))
            out.push_back(p.clip);
        return out;
    }
    size_t count(const std::string& clip) {
        const auto s = sounds();
        return static_cast<size_t>(std::count(s.begin(), s.end(), clip));
    }

private:
    std::unique_ptr<testing_support::TestWorld> m_world;
};

} // namespace controller_test
