/*
 * Moves an eye up and down through the height of -1 and checks that the fog and the weather
 * controller's water flag switch together. The scene's fog settings are remembered at the start
 * and put back on rising, while sinking applies the sea fog. Each step sets a height and runs one
 * frame, because the switch is noticed during a frame.
 */
#include "presentation/draw_terrain.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/render_settings.h"
#include "presentation/register_types.h"
#include "test_world.h"
#include "world/register_types.h"
#include "world/weather_controller.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// The eye starts at -3, already below the switching height.
constexpr const char* kScene = R"({"objects": [
  {"name": "Settings", "components": [{"type": "SceneRenderSettings", "fields": {"fog": true,
    "fogColor": [0.7, 0.8, 0.9, 1], "fogStartDistance": 80, "fogEndDistance": 520}}]},
  {"name": "Weather", "components": [{"type": "RainEffect"}, {"type": "WeatherController", "fields": {"delay": 1000, "rain": "Weather:RainEffect"}}]},
  {"name": "Eye", "position": [0, -3, 0], "components": [{"type": "DrawTerrain"}]}]})";

// Must equal the fog fields in the scene above, since the tests compare colours exactly.
constexpr Color kSceneFog{0.7f, 0.8f, 0.9f, 1};
constexpr Color kSea{0, 0.5f, 0.5f, 1};

class DrawTerrainTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerWorldTypes();
        game::registerPresentationTypes();
        ASSERT_TRUE(world.load(kScene));
    }
    void at(float y) {
        world.object("Eye").transform().setPosition(Vec3(0, y, 0));
        world.frames(1);
    }
    render::RenderSettings& fog() { return world.engine().system<render::RenderSettings>(); }
    bool blocked() { return game::WeatherController::Instance()->isWater; }
    testing_support::TestWorld world;
};

// Starting below the surface counts as no crossing: the grey fog stays and the water flag is false
// even at -3. The first rise restores the scene's fog, not the grey that was there just before it.
TEST_F(DrawTerrainTest, StartingUnderWaterKeepsTheSceneFogUntilTheFirstRise) {
    world.frames(1);
    fog().fogColor = Color{0.2f, 0.2f, 0.2f, 1}; // someone else's fog, under water from the start
    at(-3);
    EXPECT_EQ(fog().fogColor, (Color{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_FALSE(blocked());
    at(0);
    EXPECT_EQ(fog().fogColor, kSceneFog) << "the fog remembered before the first frame comes back";
    EXPECT_EQ(fog().fogEndDistance, 520);
}

TEST_F(DrawTerrainTest, EachCrossingOfMinusOneSwitchesTheFogOnce) {
    world.frames(1);
    struct Step {
        float y;
        bool under;
    };
    // Exactly -1 counts as under water and -0.99 as above. The steps from -1 to -5 and from -0.99
    // to 3 cross nothing.
    const Step steps[] = {{0, false}, {-1, true}, {-5, true}, {-0.99f, false}, {3, false}, {-2, true}, {0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        at(s.y);
        EXPECT_EQ(blocked(), s.under);
        EXPECT_EQ(fog().fogColor, s.under ? kSea : kSceneFog);
        EXPECT_EQ(fog().fogEndDistance, s.under ? 500 : 520);
        EXPECT_EQ(fog().fogStartDistance, s.under ? 0 : 80);
        // Between crossings the switch leaves the fog to others.
        fog().fogEndDistance += 1;
        at(s.y);
        EXPECT_EQ(fog().fogEndDistance, (s.under ? 500 : 520) + 1);
        // Undone because a following step without a crossing rewrites nothing and still expects
        // 500 or 520.
        fog().fogEndDistance -= 1;
    }
}

} // namespace
