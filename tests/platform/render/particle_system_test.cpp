/*
 * Steps particle systems frame by frame, at 60 frames a second, and compares counts, ages and
 * positions with simple arithmetic on rate, lifetime and speed. Continuous emission, manual emit()
 * calls and one-shot playback are each covered, as is the seed that makes runs repeatable.
 */
#include "test_world.h"

#include "platform/render/particle_system.h"
#include "platform/render/register_types.h"

#include <gtest/gtest.h>

using namespace platform;
using render::ParticleSystem;

namespace {

// Turning -90° about x points the local forward axis, +z, straight up, so the tests can measure
// the cone along y.
constexpr const char* kScene = R"({"objects": [{"name": "Flame", "eulerAngles": [-90, 0, 0],
    "components": [{"type": "ParticleSystem", "fields": {"emissionRate": 30, "startLifetime": 0.5,
        "startSpeed": 4, "coneAngle": 10}}]}]})";

ParticleSystem& flame(testing_support::TestWorld& w) { return *w.object("Flame").getComponent<ParticleSystem>(); }

class ParticleTest : public testing::Test {
protected:
    void SetUp() override { render::registerTypes(); }
};

TEST_F(ParticleTest, EmitsAtItsRateIntoItsConeAndParticlesDieOfAge) {
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(kScene));
    ParticleSystem& ps = flame(world);
    EXPECT_TRUE(ps.isPlaying()) << "plays on awake";
    world.frames(12); // 0.2 s at 30 per second
    EXPECT_EQ(ps.particleCount(), 6);
    for (const auto& p : ps.particles()) {
        // The slowest upward speed is at the edge of the cone: 4 × cos 10°, about 3.94.
        EXPECT_GT(p.velocity.y, 4 * std::cos(glm::radians(10.0f)) - 1e-4f) << "forward is up, within 10°";
        EXPECT_NEAR(p.position.y, p.velocity.y * p.age, 1e-4f) << "no gravity: straight out";
    }
    world.frames(48); // 1 s in all: half a second of particles are alive
    // The steady count is rate × lifetime, 30 × 0.5 = 15. One either way is allowed, as a birth
    // and a death may fall on the same frame.
    EXPECT_NEAR(ps.particleCount(), 15, 1);

    ps.emissionRate = 60;
    // 30 frames are one full lifetime, so the particles emitted at the old rate have died and 60 ×
    // 0.5 = 30 remain.
    world.frames(30);
    EXPECT_NEAR(ps.particleCount(), 30, 1) << "a new rate applies at once";

    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    world.frames(1);
    EXPECT_GT(ps.particleCount(), 0) << "stopping lets live particles finish";
    // 32 frames after the stop in all, just over the 30 that a particle lives.
    world.frames(31);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    // The argument is the world's seed: a and b share one, c differs.
    testing_support::TestWorld a(7), b(7), c(8);
    for (auto* w : {&a, &b, &c}) {
        ASSERT_TRUE(w->load(kScene));
        w->frames(20);
    }
    // Asserted before the loop, which indexes both lists by the first one's count.
    ASSERT_EQ(flame(a).particleCount(), flame(b).particleCount());
    for (int i = 0; i < flame(a).particleCount(); ++i)
        EXPECT_EQ(flame(a).particles()[static_cast<size_t>(i)].velocity,
                  flame(b).particles()[static_cast<size_t>(i)].velocity);
    EXPECT_NE(flame(a).particles()[0].velocity, flame(c).particles()[0].velocity);
}

TEST_F(ParticleTest, ParticlesOfMixedLifetimesDieEachAtItsOwnAgeAndTheRestKeepTheirOrder) {
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Flame", "components": [{"type": "ParticleSystem",
        "fields": {"playOnAwake": false, "startSpeed": 1}}]}]})"));
    ParticleSystem& ps = flame(world);
    // Lifetimes in frames of 1/60 s, emitted in this order; each lifetime is a few frames off a
    // frame's end so that rounding in the summed ages cannot move a death by a frame.
    const float lives[] = {10.5f, 2.5f, 6.5f, 2.5f, 12.5f, 0.5f, 6.5f};
    for (const float frames : lives) {
        // Lifetime and size are taken when a particle is emitted, so changing them for the next
        // one must not alter those already alive.
        ps.startLifetime = frames / 60;
        ps.startSize = frames; // tells the particles apart
        ps.emit(1);
    }
    // The longest life is 12.5 frames, so the last pass expects an empty list.
    for (int frame = 1; frame <= 13; ++frame) {
        world.frames(1);
        SCOPED_TRACE(frame);
        // Built in emission order. After frame 3 it is 10.5, 6.5, 12.5, 6.5; filling a dead
        // particle's place with the last one would keep the right particles but fail on their
        // order.
        std::vector<float> alive;
        for (const float frames : lives)
            if (frames > static_cast<float>(frame)) alive.push_back(frames);
        std::vector<float> shown;
        for (const auto& p : ps.particles()) {
            shown.push_back(p.size);
            EXPECT_NEAR(p.age, static_cast<float>(frame) / 60, 1e-5f);
            EXPECT_NEAR(glm::length(p.position), p.age, 1e-5f) << "moved at its speed for its age";
        }
        EXPECT_EQ(shown, alive);
    }
}

TEST_F(ParticleTest, AOneShotStopsAfterItsDurationAndDisablingClears) {
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Flame", "components": [{"type": "ParticleSystem",
        "fields": {"looping": false, "duration": 0.5, "emissionRate": 20, "startLifetime": 5, "maxParticles": 8,
                   "playOnAwake": false}}]}]})"));
    ParticleSystem& ps = flame(world);
    EXPECT_FALSE(ps.isPlaying());
    world.frames(10);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.play();
    // One second, twice the duration, so emission has ended by itself. With a lifetime of 5 s none
    // of the particles has died yet.
    world.frames(60);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 8) << "ten would have come in half a second; the cap is eight";
    ps.emit(3);
    // The cap holds for manual emission too: with eight alive, none of the three is added.
    EXPECT_EQ(ps.particleCount(), 8);
    world.object("Flame").setActive(false);
    // Checked without stepping a frame, so the clearing happens at the moment of deactivation.
    EXPECT_EQ(ps.particleCount(), 0);
}

} // namespace
