/*
 * Checks how the player's health, hunger and oxygen bars drain and refill, and which panels,
 * sounds and screen effects follow. A typical test sets a depth or a bar's fill, steps some frames
 * and reads the bars and objects back. Effects of a changed bar show after a frame has run, so the
 * order of setting, stepping and checking matters. The last two tests load scenes of their own to
 * check how bad or absent fall rates are handled.
 */
#include "vitals_fixture.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"

#include <vector>

namespace vitals_test {
namespace {

TEST_F(VitalsTest, StartsWithFullBarsAndRegistersItsInstance) {
    EXPECT_EQ(game::PlayerVitals::Instance(), &vitals());
    EXPECT_FLOAT_EQ(bar("Health").fillAmount(), 1); // maxHealth 100 clamps to a full bar
    EXPECT_NEAR(bar("Hunger").fillAmount(), 1, 1e-4);
    EXPECT_FALSE(shown("HealthRew") || shown("HungerRew") || shown("OxyRew") || shown("DeathPanel"));
}

TEST_F(VitalsTest, SplashPlaysOnceUntilThePlayerIsBackNearTheSurface) {
    struct Step {
        float y;
        size_t splashes;
    };
    // The second number is the running total. A splash needs a depth below -0.5, and after one the
    // player must rise above -0.1 before the next: -0.3 and -0.1 do not re-arm it, -0.05 does.
    const Step steps[] = {{-0.4f, 0}, {-0.5f, 0}, {-0.6f, 1},  {-0.3f, 1}, {-0.6f, 1},
                          {-0.1f, 1}, {-0.6f, 1}, {-0.05f, 1}, {-0.6f, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        setDepth(s.y);
        // More than one frame per depth, so a splash repeated on each frame would show in the
        // total.
        frames(3);
        EXPECT_EQ(playsOf("Canvas/Vitals"), s.splashes);
    }
}

TEST_F(VitalsTest, DivingDepthIsStrictlyBelowMinusOnePointOne) {
    auto& fog = engine().system<render::RenderSettings>();
    // The row above water must come first: the fog still has the scene's 300 then, whereas
    // surfacing from a dive sets 500.
    for (const auto& [y, under] : {std::pair{-1.1f, false}, std::pair{-1.11f, true}}) {
        SCOPED_TRACE(y);
        bar("Oxygen").setFillAmount(0.5f);
        setDepth(y);
        frames(1);
        EXPECT_EQ(vitals().inWater, under);
        EXPECT_EQ(shown("Bubbles"), under);
        EXPECT_EQ(fog.fogEndDistance, under ? 30 : 300); // 300: the scene's, untouched above water
        EXPECT_EQ(world.object("Dust").getComponent<render::ParticleSystem>()->rendererEnabled, !under);
        EXPECT_EQ(world.object("Canvas/Vitals/Underwater").getComponent<audio::AudioSource>()->isPlaying(), under);
        // A full bar lasts 20 seconds, and oxygen refills at the same rate as it drains.
        const float step = kDt / 20;
        EXPECT_FLOAT_EQ(bar("Oxygen").fillAmount(), under ? 0.5f - step : 0.5f + step);
        setDepth(0);
        frames(1);
    }
    EXPECT_EQ(fog.fogEndDistance, 500); // surfaced after the dive
}

TEST_F(VitalsTest, OxygenRefillsAboveWaterOnlyUpToAFullBar) {
    bar("Oxygen").setFillAmount(0.99f);
    // Two seconds would add 0.1 and reach 1.09, so the bar has to stop at exactly 1.
    seconds(2);
    EXPECT_EQ(bar("Oxygen").fillAmount(), 1);
}

TEST_F(VitalsTest, DrowningEmptiesOxygenInTwentySecondsThenHealthInTwentyFiveMore) {
    setDepth(-5);
    // Brackets the moment oxygen runs out, at 20 s: some is left at 19.9 s and none at 20.1 s.
    seconds(19.9f);
    EXPECT_GT(bar("Oxygen").fillAmount(), 0);
    EXPECT_EQ(bar("Health").fillAmount(), 1);
    seconds(0.2f);
    EXPECT_EQ(bar("Oxygen").fillAmount(), 0);
    seconds(5);
    // The tolerance of 0.01 equals a quarter of a second of drain at this rate.
    EXPECT_NEAR(bar("Health").fillAmount(), 1 - 4.9f / 25, 0.01f); // 1/25 per second from t = 20 s
    seconds(19.8f);                                                // t = 44.9 s
    EXPECT_GT(bar("Health").fillAmount(), 0);
    EXPECT_FALSE(shown("DeathPanel"));
    // Brackets the end of health in the same way: 20 s of oxygen plus 25 s of health make 45 s,
    // and this step goes from 44.9 s to 45.1 s.
    seconds(0.2f);
    EXPECT_EQ(bar("Health").fillAmount(), 0);
    EXPECT_TRUE(shown("DeathPanel"));

    // The panel is reopened each frame while health stays at 0, and is not closed by a refill.
    world.object("Canvas/DeathPanel").setActive(false);
    frames(1);
    EXPECT_TRUE(shown("DeathPanel"));
    bar("Health").setFillAmount(1);
    frames(1);
    EXPECT_TRUE(shown("DeathPanel"));
}

TEST_F(VitalsTest, HungerAndOxygenBothEmptyDrainHealthAtBothRates) {
    // Under water, so that the emptied oxygen bar does not start to refill.
    setDepth(-5);
    bar("Oxygen").setFillAmount(0);
    bar("Hunger").setFillAmount(0);
    frames(1); // both read empty from now on
    const float before = bar("Health").fillAmount();
    seconds(1);
    // The two rates add up to 0.02 + 0.04 = 0.06 of the bar in one second.
    EXPECT_NEAR(before - bar("Health").fillAmount(), 1.0f / 50 + 1.0f / 25, 1e-4);
}

TEST_F(VitalsTest, RefillPanelShowsAtZeroPointEightAndHidesAtZeroPointEightOne) {
    // Under water, so that oxygen drains (it would refill past 0.8 above water).
    setDepth(-5);
    frames(1);
    struct Case {
        const char* bar;
        const char* panel;
        float fill;
        bool shown;
    };
    // Each bar goes to 0.8 first and 0.81 next, so hiding is tested on a panel that is already
    // open.
    const Case cases[] = {{"Health", "HealthRew", 0.8f, true}, {"Health", "HealthRew", 0.81f, false},
                          {"Hunger", "HungerRew", 0.8f, true}, {"Hunger", "HungerRew", 0.81f, false},
                          {"Oxygen", "OxyRew", 0.8f, true},    {"Oxygen", "OxyRew", 0.81f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bar) + " " + std::to_string(c.fill));
        bar(c.bar).setFillAmount(c.fill);
        frames(1);
        EXPECT_EQ(shown(c.panel), c.shown);
    }
}

TEST_F(VitalsTest, AHitTakesOneTwentiethToOneTenthAndPlaysOneOfTheFirstTwoClips) {
    // Eight hits take at most 0.8 together, so health never reaches the bottom of the bar, where a
    // cut-off hit would measure too small.
    for (int hit = 0; hit < 8; ++hit) {
        const float before = bar("Health").fillAmount();
        vitals().TakeDamage();
        const float taken = before - bar("Health").fillAmount();
        EXPECT_GE(taken, 0.05f - 1e-6f);
        EXPECT_LE(taken, 0.1f + 1e-6f);
    }
    const auto plays = engine().system<audio::AudioSystem>().recording()->playsOf("Canvas/Vitals/Hit");
    // One play per hit, neither skipped nor doubled.
    ASSERT_EQ(plays.size(), 8u);
    for (const auto& p : plays) {
        EXPECT_TRUE(p.oneShot);
        EXPECT_TRUE(p.clip == "sounds/hit1" || p.clip == "sounds/hit2") << p.clip;
    }
}

TEST_F(VitalsTest, AHitAtZeroPointZeroFourEmptiesHealthAndTheNextFrameOpensTheDeathPanel) {
    // Less than the smallest hit of 0.05, so whatever amount is drawn, the bar must stop at 0 and
    // not go below it.
    bar("Health").setFillAmount(0.04f);
    vitals().TakeDamage();
    EXPECT_EQ(bar("Health").fillAmount(), 0);
    // The hit itself does not open the panel; the next frame's check of the bar does.
    EXPECT_FALSE(shown("DeathPanel"));
    frames(1);
    EXPECT_TRUE(shown("DeathPanel"));
}

TEST_F(VitalsTest, RedScreenWaitsThenFadesInAndOutInFivePassesEach) {
    vitals().TakeDamage();
    const ui::Image& red = bar("Red");
    std::vector<float> alphas; // one pass per frame: each wait of 0.01 s is shorter than a frame
    for (int i = 0; i < 40; ++i) {
        frames(1);
        EXPECT_TRUE(red.color.r == 1 && red.color.g == 0 && red.color.b == 0);
        alphas.push_back(red.color.a);
    }
    size_t first = 0;
    // Skips the wait and the first pass in, whose alpha is 0, so `first` is the second pass, at
    // 0.1.
    while (first < alphas.size() && alphas[first] == 0)
        ++first;
    EXPECT_GE(static_cast<float>(first) * kDt, 0.35f); // the wait, then the first pass (alpha 0)
    // The passes in give 0, 0.1, 0.2, 0.3, 0.4 and the passes out 0.4, 0.3, 0.2, 0.1, 0. The zeros
    // at both ends are checked apart from these eight.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.3f, 0.2f, 0.1f};
    // Stops the test before the indexing below could run past the recorded frames.
    ASSERT_GE(alphas.size(), first + 10);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(alphas[first + i], expected[i], 1e-6) << i;
    EXPECT_NEAR(alphas[first + 8], 0, 1e-6); // the fifth pass out: zero up to rounding
    // After the fade the alpha must be exactly 0, with no rounding remainder left on the screen.
    for (size_t i = first + 9; i < alphas.size(); ++i)
        EXPECT_EQ(alphas[i], 0);
}

TEST(PlayerVitalsScene, AFallRateOfZeroOrLessIsRefusedByTheLoader) {
    game::registerSurvivalTypes();
    struct Case {
        std::string health, hunger, oxy, field;
    };
    // One bad rate per row with the other two valid, so the error can only concern the named
    // field; the last row covers a negative value.
    const Case cases[] = {{"0", "1000", "20", "healthFallRate"},
                          {"50", "0", "20", "hungerFallRate"},
                          {"50", "1000", "-3", "oxyFallRate"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Engine engine;
        const Status s = engine.loadSceneText(vitalsScene(c.health, c.hunger, c.oxy), "vitals.json");
        ASSERT_FALSE(s.ok());
        // The message must name the scene, the field and the rule that was broken.
        EXPECT_NE(s.error.find("vitals.json"), std::string::npos) << s.error;
        EXPECT_NE(s.error.find("field '" + c.field + "'"), std::string::npos) << s.error;
        EXPECT_NE(s.error.find("positive number of seconds"), std::string::npos) << s.error;
    }
}

TEST(PlayerVitalsScene, ARateLeftUnsetIsLoggedAndItsBarStaysPut) {
    game::registerSurvivalTypes();
    testing_support::TestWorld world;
    // The log's count runs on across tests, so only the difference is compared.
    const int errors = log::count(log::Level::Error);
    std::string scene = vitalsScene();
    // If the scene text no longer held this exact field, find() would return npos and replace()
    // would throw, so the test cannot pass by leaving the rate in.
    scene.replace(scene.find("\"hungerFallRate\": 1000,"), std::string("\"hungerFallRate\": 1000,").size(), "");
    ASSERT_TRUE(world.load(scene));
    // Sixty frames but one error: the problem is reported once, not on each frame.
    world.frames(60);
    EXPECT_EQ(log::count(log::Level::Error), errors + 1);
    EXPECT_EQ(world.object("Canvas/Hunger").getComponent<ui::Image>()->fillAmount(), 1);
}

} // namespace
} // namespace vitals_test
