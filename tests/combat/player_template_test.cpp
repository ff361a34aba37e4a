#include "app/register_types.h"
#include "combat/first_person_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"
#include "survival/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform;

// The shipped player template on a 40 × 40 floor whose top is at 0, open sea beyond it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"template": "templates/Player", "name": "Player", "position": [0, 0.95, 0]}]})";

class PlayerTemplateTest : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        ASSERT_TRUE(world.load(kScene));
        world.frames(10);
    }
    input::InputSystem& in() { return world.engine().system<input::InputSystem>(); }
    float fill(const char* bar) {
        return world.object(std::string("Player/GameCanvas/") + bar).getComponent<ui::Image>()->fillAmount();
    }
    testing_support::TestWorld world;
};

TEST_F(PlayerTemplateTest, WalksAndLooksThroughThePads) {
    ASSERT_EQ(game::PlayerVitals::Instance(), world.object("Player/Vitals").getComponent<game::PlayerVitals>());
    EXPECT_EQ(fill("HealthBar"), 1);
    Transform& body = world.object("Player").transform();
    const Vec3 start = body.position();

    // A drag on the left half walks: 1% of the screen height a frame gives "Vertical" 1.02.
    ASSERT_TRUE(in().beginTouch(0, {320, 300}).ok());
    world.frames(1);
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(in().moveTouch(0, {320, 300 + 7.2f * static_cast<float>(i + 1)}).ok());
        world.frames(1);
    }
    EXPECT_NEAR(body.position().z - start.z, 5, 0.5f); // walking speed 5 for about a second
    EXPECT_NEAR(body.position().y, start.y, 0.05f);
    ASSERT_TRUE(in().endTouch(0).ok());

    // A drag on the right half looks: 1% of the width is 1.377 of "Mouse X", 2 degrees per unit.
    ASSERT_TRUE(in().beginTouch(1, {960, 360}).ok());
    world.frames(2);
    ASSERT_TRUE(in().moveTouch(1, {972.8f, 360}).ok());
    world.frames(3); // the pad writes after the updates; the body turns in the next frame
    EXPECT_NEAR(body.eulerAngles().y, 1.377f * 2, 1e-2);
}

TEST_F(PlayerTemplateTest, DivingInOpenSeaRunsOutOfOxygenAndDrownsToTheDeathPanel) {
    world.object("Player").transform().setPosition(Vec3(100, -3, 0));
    world.seconds(1);
    auto& fog = world.engine().system<render::RenderSettings>();
    EXPECT_EQ(fog.fogEndDistance, 30);
    EXPECT_TRUE(world.object("Player/GameCanvas/Bubbles").activeSelf());
    EXPECT_TRUE(world.object("Player").getComponent<game::FirstPersonController>()->m_IsDiving);
    auto* rec = world.engine().system<audio::AudioSystem>().recording();
    EXPECT_EQ(rec->playsOf("Player/Vitals").size(), 1u); // the splash
    EXPECT_EQ(rec->playsOf("Player/Vitals/Underwater").size(), 1u);

    world.seconds(19.5f); // oxyFallRate 20
    EXPECT_EQ(fill("OxygenBar"), 0);
    EXPECT_TRUE(world.object("Player/GameCanvas/OxyRew").activeSelf());
    EXPECT_FALSE(world.object("Player/GameCanvas/DeathPanel").activeSelf());
    world.seconds(25.5f); // then 1/25 of health a second
    EXPECT_EQ(fill("HealthBar"), 0);
    EXPECT_TRUE(world.object("Player/GameCanvas/DeathPanel").activeSelf());
    EXPECT_LT(world.object("Player").transform().position().y, -1.1f);
}

TEST_F(PlayerTemplateTest, WalkingIntoTheSeaFloatsWithTheEyeAboveTheWavesAtAnyFrameRate) {
    using game::FirstPersonController;
    for (const float dt : {1.0f / 120, 1.0f / 60, 1.0f / 30, 0.04f, 0.045f, 0.05f, 0.1f}) {
        SCOPED_TRACE(dt);
        testing_support::TestWorld sea;
        ASSERT_TRUE(sea.load(kScene));
        Transform& body = sea.object("Player").transform();
        sea.engine().system<input::InputSystem>().setScriptAxis("Vertical", 1.0f);
        sea.seconds(6, dt); // off the floor's edge at z = 20 and into the sea
        sea.engine().system<input::InputSystem>().setScriptAxis("Vertical", 0.0f);
        float lowest = body.position().y;
        for (float t = 0; t < 20; t += dt) {
            sea.frames(1, dt);
            lowest = std::min(lowest, body.position().y);
        }
        ASSERT_GT(body.position().z, 21);
        EXPECT_TRUE(sea.object("Player").getComponent<FirstPersonController>()->m_IsDiving);
        EXPECT_NEAR(body.position().y, FirstPersonController::kFloatHeight, 1e-3);
        EXPECT_GT(lowest, game::PlayerVitals::kDivingDepth); // never deep enough to lose breath
        // The sea's highest waves rise 0.18 above it.
        EXPECT_GT(sea.object("Player/Camera").transform().position().y, 0.25f);
        EXPECT_EQ(sea.object("Player/GameCanvas/OxygenBar").getComponent<ui::Image>()->fillAmount(), 1);
        EXPECT_EQ(sea.object("Player/GameCanvas/HealthBar").getComponent<ui::Image>()->fillAmount(), 1);
    }
}

} // namespace
