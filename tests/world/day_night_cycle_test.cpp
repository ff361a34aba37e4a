/*
 * Checks what the clock derives from its time of day: sun, dial, light, skies, night fog, day
 * count and the sleep button. Time is in seconds, with 86400 to a day, and most tests load the
 * world at speed 0 and write clock().time directly, so a chosen moment holds still while frames
 * run. The fog settings and the weather's isWater flag are shared with the clock, so tests reset
 * them before looking for its effect.
 */
#include "world/day_night_cycle.h"

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "world_fixture.h"

namespace world_test {
namespace {

TEST_F(WorldTest, TheClockTurnsTheSunAndTheDialAndSetsTheSunIntensity) {
    struct Case {
        float time, intensity, sunPitch;
        const char* shown;
    };
    // The pitch is time / 86400 * 360 - 112.5: 27000 gives 112.5 - 112.5 = 0. The intensity climbs
    // evenly from 0 at midnight to 1 at noon, so 27000 / 43200 = 0.625, and is back at 0 at 86400.
    const Case cases[] = {{43200, 1, 67.5f, "12:00:00"},
                          {0, 0, -112.5f, "00:00:00"},
                          {86400, 0, 247.5f, "24:00:00"},
                          {21600, 0.5f, -22.5f, "06:00:00"},
                          {27000, 0.625f, 0, "07:30:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Speed 0 keeps the frame run by load() from moving the time, which allows the exact
        // comparisons below.
        load(c.time, 0);
        EXPECT_EQ(clock().time, c.time);
        EXPECT_FLOAT_EQ(clock().intensity, c.intensity);
        EXPECT_FLOAT_EQ(clock().sun->intensity, c.intensity);
        EXPECT_EQ(clock().currentTime(), c.shown);
        // Compare directions, not angles: Euler angles read back in a range of their own.
        const Quat sun = quatFromEuler(Vec3(c.sunPitch, -25, 0));
        EXPECT_NEAR(glm::distance(world.object("Sun").transform().forward(), sun * Vec3(0, 0, 1)), 0, 1e-4f);
        const Quat dial = quatFromEuler(Vec3(0, 0, c.time / 86400 * 360));
        EXPECT_NEAR(glm::distance(world.object("Canvas/Dial").transform().up(), dial * Vec3(0, 1, 0)), 0, 1e-4f);
    }
}

TEST_F(WorldTest, MidnightHoldsForAFrameThenStartsTheNextDayWithItsCaption) {
    // Exactly 86400 still belongs to the old day, because only a time beyond it rolls over.
    load(86400, 0);
    world.frames(1);
    EXPECT_EQ(clock().time, 86400) << "not past midnight yet";
    EXPECT_EQ(clock().days, 1);
    // The next frame now steps just past 86400, which resets the time to 0 and raises the day
    // count.
    clock().speed = 1;
    world.frames(1);
    EXPECT_EQ(clock().time, 0) << "the part of the frame past midnight is dropped";
    EXPECT_EQ(clock().days, 2);
    auto& caption = *world.object("Canvas/Day").getComponent<ui::Text>();
    EXPECT_EQ(caption.text, "Day: 2");
    // The caption fades out over half a second and in over the next, so alpha is about 0.5 at 0.25
    // s and again at 0.75 s. By 1.25 s it is fully back.
    world.seconds(0.25f);
    EXPECT_NEAR(caption.color.a, 0.5f, 0.05f) << "fading out";
    world.seconds(0.5f);
    EXPECT_NEAR(caption.color.a, 0.5f, 0.05f) << "back in";
    world.seconds(0.5f);
    EXPECT_EQ(caption.color.a, 1);
}

TEST_F(WorldTest, NightFogAndSkiesFollowTheirOwnBands) {
    // 24000 < time < 25000: the night is over (no night fog, no sleeping) while the night sky stays.
    struct Case {
        float time;
        bool night;
        const char* sky; ///< after this time, having started from 20:00:30
    };
    // The limits are tried from both sides: 24000 is still night and 24000.5 is not, while 24999
    // keeps the night sky and 25050 has the day sky.
    const Case cases[] = {{72030, true, "materials/nightSky"},     {24000, true, "materials/nightSky"},
                          {24000.5f, false, "materials/nightSky"}, {24999, false, "materials/nightSky"},
                          {25050, false, "materials/daySky"},      {71999, false, "materials/daySky"}};
    load(72030, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Each case starts from values the night would change, so 500 and a set flag can only come
        // from this case's own frames.
        fog().fogEndDistance = 300;
        weather().isWater = false;
        clock().time = c.time;
        world.seconds(11); // past the sky latch
        EXPECT_EQ(weather().isWater, c.night);
        EXPECT_EQ(fog().fogEndDistance, c.night ? 500 : 300);
        ASSERT_TRUE(fog().skybox.get());
        EXPECT_EQ(fog().skybox->name, c.sky);
    }
    // A clock that starts between dusk and dawn shows the night sky from its first frame.
    for (const auto& [start, sky] :
         {std::pair{1000.0f, "materials/nightSky"}, std::pair{24999.0f, "materials/nightSky"},
          std::pair{25101.0f, "materials/daySky"}, std::pair{60000.0f, "materials/daySky"}}) {
        SCOPED_TRACE(start);
        load(start, 0);
        EXPECT_EQ(fog().skybox->name, sky);
    }
    // The night fog is set once a night: a later change to the fog stays.
    clock().time = 80000;
    // Two frames let the night set its fog before the test overwrites it.
    world.frames(2);
    fog().fogEndDistance = 123;
    world.frames(10);
    EXPECT_EQ(fog().fogEndDistance, 123);
}

TEST_F(WorldTest, ABedWithinFourUnitsOffersSleepOnTheNextFifthFrameAtNightOnly) {
    load(80000, 0);
    auto& bed = world.object("Bed").transform();
    auto* body = world.object("Player").getComponent<physics::Collider>();
    struct Step {
        float bedDistance, time;
        bool mayShow, shown;
    };
    // The bed is 1 unit deep, so its near face lies half a unit closer than its position: 3.5 puts
    // it at 3, within reach, and 5 puts it at 4.5, beyond the four units. A time of 1000 counts as
    // night because it lies before 24000.
    const Step steps[] = {
        {3, 80000, true, true},   {5, 80000, true, false},
        {3.5f, 1000, true, true}, {3, 43000, true, false}, // the day hides it, bed or not
        {3, 80000, false, false},                          // not while sleeping is barred
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.bedDistance << " at " << s.time);
        bed.setPosition(Vec3(0, 0.9f, s.bedDistance));
        clock().time = s.time;
        // Despite its name, isSleeping has to be true for the button to appear; false bars it.
        clock().isSleeping = s.mayShow;
        // The frames run here are not check frames, so the new position and time are first looked
        // at by the single frame below.
        toBeforeBedCheck();
        world.frames(1);
        EXPECT_EQ(shown("Canvas/SleepButton"), s.shown);
        if (s.time > 24000 && s.time < 72000) continue;
        // These four frames fall between two checks, so the button must not change.
        world.frames(4);
        EXPECT_EQ(shown("Canvas/SleepButton"), s.shown) << "only the fifth frames look";
        // The camera sits inside the player's own box, which would get in the way of the ray, so
        // the collider must be off only while the ray is cast.
        EXPECT_TRUE(body->enabled()) << "the body is back after the ray";
    }
    // While sleeping is barred the check leaves a shown button as it is.
    clock().isSleeping = true;
    // Any five frames in a row contain exactly one check.
    world.frames(5);
    ASSERT_TRUE(shown("Canvas/SleepButton"));
    clock().isSleeping = false;
    world.frames(10);
    EXPECT_TRUE(shown("Canvas/SleepButton"));
}

TEST_F(WorldTest, WithoutAWeatherControllerTheClockRunsAndWarnsOnce) {
    std::string text = worldScene(80000, 60);
    const std::string weather =
        R"({"name": "Weather", "components": [{"type": "RainEffect"}, {"type": "WeatherController", "fields": {"delay": 1000, "rain": "Weather:RainEffect"}}]},)";
    // The text must match the fixture's weather entry character for character, trailing comma
    // included. If it is not found, erase() throws on npos, so a changed fixture cannot slip by
    // unnoticed.
    text.erase(text.find(weather), weather.size());
    // Taken before the load, so that a warning given while loading is counted too.
    const int warnings = log::count(log::Level::Warning);
    ASSERT_TRUE(world.load(text));
    world.seconds(1);
    // At speed 60 one second moves the clock by 60, from 80000 to 80060.
    EXPECT_NEAR(clock().time, 80060, 1);
    EXPECT_EQ(log::count(log::Level::Warning) - warnings, 1);
}

} // namespace
} // namespace world_test
