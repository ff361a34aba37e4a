/*
 * Steps the weather controller through whole spells of storm, fog and rain and compares rain
 * strength, fog settings and lightning copies with a timeline in engine seconds. The controller
 * picks its next kind when its countdown runs out, so drawNext() waits for that moment and
 * overrides the pick to make the run repeatable. Effects outlive the draw that started them, which
 * is why the checks go on past the next draw.
 */
#include "world/weather_controller.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/effects.h"
#include "platform/render/render_settings.h"
#include "test_world.h"
#include "world/register_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using game::WeatherController;
using game::WeatherType;

// The weather with its rain and three lightning templates (tagged "Flash" so the copies can be counted).
std::string scene(const std::string& fields, const std::string& flash = R"("components": [
    {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
    {"type": "MeshRenderer", "fields": {"materials": ["materials/lightning"]}}])") {
    // The given fields follow the "rain" entry and its comma, so they must start with a key and
    // end without a comma. The flash text likewise closes the template object.
    return R"({"templates": {"Flash": {"name": "Flash", "tag": "Flash", )" + flash + R"(}},
  "objects": [
  {"name": "Rain", "components": [{"type": "RainEffect"}]},
  {"name": "Weather", "components": [{"type": "WeatherController", "fields": {"rain": "Rain:RainEffect", )" +
           fields + "}}]}]}";
}

constexpr const char* kThreeFlashes = R"("lightPref": ["templates/Flash", "templates/Flash", "templates/Flash"])";

class WeatherTest : public testing::Test {
protected:
    void SetUp() override { game::registerWorldTypes(); }
    void load(const std::string& fields) {
        // The frame run here is the first of the timeline; tests that count from the very first
        // frame load the scene themselves.
        ASSERT_TRUE(world.load(scene(fields)));
        world.frames(1);
    }
    // Needs a loaded scene with a controller in it, as the instance is dereferenced unchecked.
    WeatherController& weather() { return *WeatherController::Instance(); }
    float rain() { return world.object("Rain").getComponent<render::RainEffect>()->intensity(); }
    size_t flashes() { return world.engine().findObjectsWithTag("Flash").size(); }
    render::RenderSettings& fog() { return world.engine().system<render::RenderSettings>(); }
    /// Runs frames until the countdown draws a new kind, then puts `kind` in its place.
    void drawNext(WeatherType kind) {
        const float delay = weather().delay;
        // The timer equals the delay exactly only when it has just been refilled, so the float
        // comparison is meant to be exact. Called again before another frame has run, the loop
        // would end at once without a new draw.
        while (weather().timer != delay)
            world.frames(1);
        // Replaced before the next frame, so the controller acts on this kind and not on its own
        // pick.
        weather().type = kind;
    }
    float now() { return world.engine().time(); }
    testing_support::TestWorld world;
};

TEST_F(WeatherTest, AStormDrawnAtEightySecondsRampsHoldsAndFadesItsRainAndFlashesEveryThreeSeconds) {
    // CLEAN keeps the rain and the flashes away until the storm is put in at the first draw.
    load(std::string(R"("type": "CLEAN", "delay": 120, )") + kThreeFlashes);
    drawNext(WeatherType::STORM);
    EXPECT_NEAR(now(), 80, 0.05f);
    std::vector<float> starts;
    struct Check {
        float at, rain, tolerance;
    };
    // The storm's rain climbs for 20 s to 1, holds for 50 s and fades over 10 s: 10 s after the
    // draw at 80 it is at 0.5, at 155 it is halfway down, and by 160.5 it is gone.
    const Check checks[] = {
        {90, 0.5f, 0.02f}, {100.5f, 1, 0.001f}, {149.5f, 1, 0.001f}, {155, 0.5f, 0.02f}, {160.5f, 0, 0}};
    size_t next = 0;
    size_t before = 0;
    // Stops just short of the next draw at 200, which drawNext() then has to catch.
    while (now() < 199.9f) {
        world.frames(1);
        // A rise in the count marks a start, which works because each flash is gone before the
        // next one appears.
        if (flashes() > before) starts.push_back(now());
        before = flashes();
        if (next < std::size(checks) && now() >= checks[next].at) {
            SCOPED_TRACE(checks[next].at);
            EXPECT_NEAR(rain(), checks[next].rain, checks[next].tolerance);
            ++next;
        }
    }
    // 80, 83, ... 197: each 3-s countdown also spends the frames that find it run out.
    ASSERT_EQ(starts.size(), 40u);
    // The lateness adds up, so the tolerance grows by 2.5 frames per flash: about 0.04 s for the
    // first and 1.7 s for the fortieth.
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i], 80 + 3.0f * static_cast<float>(i), 2.5f / 60 * static_cast<float>(i + 1)) << i;
    drawNext(WeatherType::CLEAN);
    EXPECT_NEAR(now(), 200, 0.05f);
    world.seconds(1);
    EXPECT_EQ(flashes(), 0u) << "the last flash is gone and no new one starts";
    world.seconds(10);
    EXPECT_EQ(flashes(), 0u);
}

TEST_F(WeatherTest, FogRollsInAndOutUnlessTheNightOrTheSeaHoldsTheFlag) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        // Set before the load, which leaves these settings alone: the blocked case expects the
        // same values afterwards.
        fog().fogColor = Color{0.7f, 0.8f, 0.9f, 1};
        fog().fogEndDistance = 520;
        fog().fogStartDistance = 80;
        ASSERT_TRUE(
            world.load(scene(R"("type": "FOG", "delay": 30, "isWater": )" + std::string(blocked ? "true" : "false"))));
        world.seconds(1);
        EXPECT_EQ(fog().fogEndDistance, blocked ? 520 : 30);
        EXPECT_EQ(fog().fogStartDistance, blocked ? 80 : 0);
        EXPECT_EQ(fog().fogColor, blocked ? (Color{0.7f, 0.8f, 0.9f, 1}) : (Color{1, 1, 1, 1}));
        world.seconds(20); // delay - 10 s of fog
        // Only the start distance returns to the value set above. The end distance and the colour
        // go to 500 and a teal of the controller's own, not back to 520 and the earlier colour.
        EXPECT_EQ(fog().fogEndDistance, blocked ? 520 : 500);
        EXPECT_EQ(fog().fogStartDistance, 80);
        EXPECT_EQ(fog().fogColor, blocked ? (Color{0.7f, 0.8f, 0.9f, 1}) : (Color{0, 0.5f, 0.5f, 1}));
    }
}

TEST_F(WeatherTest, RainRunsToItsEndWhateverIsDrawnNext) {
    // A rain started at t = 0 ramps for 10 s, holds 50 s and fades for 5 s: it is gone by 65 s.
    struct Case {
        WeatherType next;
        bool wetAt66;
    };
    for (const Case c : {Case{WeatherType::RAIN, true}, Case{WeatherType::CLEAN, false}}) {
        SCOPED_TRACE(static_cast<int>(c.next));
        ASSERT_TRUE(world.load(scene(R"("type": "RAIN", "delay": 120)")));
        // Later times are counted from here, since the second case loads into a world whose engine
        // has already been running.
        const float start = now();
        world.frames(1);
        // Shortens the first countdown, so the second kind is drawn at about 2 s, while the first
        // rain is still climbing.
        weather().timer = 2;
        drawNext(c.next); // the second rain's routine starts beside the first one
        world.seconds(28);
        EXPECT_NEAR(rain(), 0.5f, 0.001f) << "both hold, or the old one holds alone";
        world.seconds(start + 66 - now());
        // A second rain begun at 2 s ends at about 2 + 65 = 67 s, so it is still falling at 66 s
        // and gone 3 s later.
        EXPECT_EQ(rain() > 0, c.wetAt66);
        world.seconds(3);
        EXPECT_EQ(rain(), 0);
        EXPECT_EQ(fog().fogEndDistance, 300) << "rain leaves the fog alone";
    }
}

TEST_F(WeatherTest, LightningTakesItsTemplateFromTheListItHasAndWarnsOnceOfAMissingRenderer) {
    // One template without a renderer: each flash is made from it, and one warning says why nothing shows.
    ASSERT_TRUE(
        world.load(scene(R"("type": "STORM", "delay": 120, "lightPref": ["templates/Flash"])", R"("components": [])")));
    // Read after the load and before any frame, so only warnings given while running are counted.
    const int warnings = log::count(log::Level::Warning);
    size_t made = 0, before = 0;
    // Ten seconds of frames, counted from the first one so that the flash at 0 s is included.
    for (int i = 0; i < 60 * 10; ++i) {
        world.frames(1);
        if (flashes() > before) ++made;
        before = flashes();
    }
    EXPECT_EQ(made, 4u); // 0, 3, 6 and 9 s
    EXPECT_EQ(log::count(log::Level::Warning) - warnings, 1);

    // An empty list makes a storm without flashes.
    ASSERT_TRUE(world.load(scene(R"("type": "STORM", "delay": 120, "lightPref": [])")));
    world.seconds(10);
    EXPECT_EQ(flashes(), 0u);
    // The rain shows that the storm itself still runs.
    EXPECT_GT(rain(), 0);
}

TEST_F(WeatherTest, TheLoaderRefusesADelayThatWouldDrawEveryFrame) {
    for (const char* delay : {"0", "-5"}) {
        SCOPED_TRACE(delay);
        // Goes to the engine directly to get at the status, whose message must name the field and
        // say what is wrong with it.
        const Status s = world.engine().loadSceneText(scene(std::string(R"("delay": )") + delay), "weather");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error.find("delay"), std::string::npos) << s.error;
        EXPECT_NE(s.error.find("positive"), std::string::npos) << s.error;
    }
}

} // namespace
