/*
 * Runs small scenery and camera behaviours in one shared scene and compares each with a formula or
 * an exact value. The fixture registers the presentation types before loading, because the scene
 * refers to components by type name. Each test then steps whole frames or seconds and reads
 * transforms, camera distances or light values back from the world. Frame counts matter here,
 * since the follower acts only on certain frames and the torch computes from the engine time.
 */
#include "presentation/ambient_props.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "presentation/register_types.h"
#include "presentation/torchelight.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

// The main camera stands for the player while the scene has no backpack.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [5, 2, 7], "components": [{"type": "Camera"}, {"type": "CullDist"}]},
  {"name": "Float", "position": [1, 0, 1], "components": [{"type": "UpAndDown", "fields": {"speed": 2, "height": 0.8}}]},
  {"name": "Sign", "position": [0, 1, 0], "components": [{"type": "LightLook"}]},
  {"name": "Follower", "position": [0, -5, 0], "components": [{"type": "MoveToPlayer"}]},
  {"name": "Watcher", "position": [0, 10, 0], "components": [{"type": "MoveCamera", "fields": {"target": "Camera"}}]},
  {"name": "Torch", "components": [{"type": "Torchelight", "fields": {"TorchLight": "Torch/Light", "MainFlame": "Torch/Flame",
    "MaxLightIntensity": 1.5, "IntensityLight": 1}}], "children": [
    {"name": "Light", "components": [{"type": "Light"}]},
    {"name": "Flame", "components": [{"type": "ParticleSystem"}]}]}]})";

class PropsTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerPresentationTypes();
        ASSERT_TRUE(world.load(kScene));
    }
    Vec3 at(const char* path) { return world.object(path).transform().position(); }
    testing_support::TestWorld world;
};

// The timer gains speed times time, so 1.3 s at speed 2 gives about 2.6. The tolerance 2 / fps is
// one frame's gain, about 0.067 at 30 fps. The height is checked against the timer actually
// reached, so that rounding does not matter there; a height of 0.8 gives a swing of 0.2 either
// way.
TEST_F(PropsTest, AFloatBobsAboutWhereItStartedAlikeAtAnyFrameRate) {
    for (float fps : {30.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        // Loading again gives each frame rate a float that has not moved yet.
        ASSERT_TRUE(world.load(kScene));
        world.seconds(1.3f, 1 / fps);
        const auto& bob = *world.object("Float").getComponent<game::UpAndDown>();
        EXPECT_NEAR(bob.timer, 2 * 1.3f, 2 / fps);
        EXPECT_NEAR(at("Float").y, std::sin(bob.timer) * 0.8f / 4, 1e-5f);
        EXPECT_EQ(at("Float").x, 1);
    }
}

// Copies happen on frames 10 and 20. The follower takes x and z from the camera and y 0, which is
// neither its own -5 nor the camera's 2.
TEST_F(PropsTest, TheFollowerMovesUnderThePlayerOnTenthFramesOnly) {
    while (world.engine().frameCount() < 15) {
        world.frames(1);
        const bool moved = world.engine().frameCount() >= 10;
        EXPECT_EQ(at("Follower"), moved ? Vec3(5, 0, 7) : Vec3(0, -5, 0)) << world.engine().frameCount();
    }
    world.object("Camera").transform().setPosition(Vec3(-3, 4, 2));
    world.frames(4);
    EXPECT_EQ(at("Follower"), Vec3(5, 0, 7)) << "frames 16 to 19 leave it";
    world.frames(1);
    EXPECT_EQ(at("Follower"), Vec3(-3, 0, 2));
}

// From the sign at (0, 1, 0) the camera lies along (5, 1, 7), and dropping y leaves (5, 0, 7). The
// watcher keeps the height difference and looks along (5, -8, 7).
TEST_F(PropsTest, TheSignTurnsFlatTowardsTheCameraAndTheWatcherLooksStraightAtIt) {
    world.frames(1);
    const Vec3 sign = world.object("Sign").transform().forward();
    EXPECT_NEAR(sign.y, 0, 1e-5f);
    EXPECT_NEAR(glm::distance(sign, glm::normalize(Vec3(5, 0, 7))), 0, 1e-4f);
    const Vec3 watcher = world.object("Watcher").transform().forward();
    EXPECT_NEAR(glm::distance(watcher, glm::normalize(Vec3(5, 2, 7) - Vec3(0, 10, 0))), 0, 1e-4f);
}

TEST_F(PropsTest, TheCameraCullsLayerSixteenBeyondSixUnitsOnly) {
    world.frames(1);
    const auto& camera = *world.object("Camera").getComponent<render::Camera>();
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(camera.layerCullDistance(layer), layer == 16 ? 6 : 0) << layer;
}

TEST_F(PropsTest, TheTorchFlickersWithinItsLimitsAndClampsItsIntensityOnTheNextFrame) {
    world.frames(1);
    auto& torch = *world.object("Torch").getComponent<game::Torchelight>();
    auto& light = *world.object("Torch/Light").getComponent<render::Light>();
    auto& flame = *world.object("Torch/Flame").getComponent<render::ParticleSystem>();
    struct Case {
        float set, kept;
    };
    // The maximum of 1.5 comes from the scene. A set value of 4 is kept as 1.5, giving red 1,
    // green 0.75 and an emission rate of 30; -2 is kept as 0.
    for (const Case c : {Case{1, 1}, Case{4, 1.5f}, Case{-2, 0}}) {
        SCOPED_TRACE(c.set);
        torch.IntensityLight = c.set;
        world.frames(1);
        EXPECT_EQ(torch.IntensityLight, c.kept);
        // The flicker term is 0 while the cosine is negative, so an intensity of 1 gives light
        // between 1.4 and 1.6.
        const float t = std::clamp(std::cos(world.engine().time() * 30), 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(light.intensity, c.kept * 0.5f + (c.kept - 0.1f) + 0.2f * t);
        EXPECT_EQ(light.color, (Color{std::min(c.kept / 1.5f, 1.0f), std::min(c.kept * 0.5f, 1.0f), 0, 1}));
        EXPECT_FLOAT_EQ(flame.emissionRate, c.kept * 20);
    }
}

} // namespace
