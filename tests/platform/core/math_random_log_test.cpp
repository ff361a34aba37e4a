/*
 * Checks the angle conversions, the random number source and the log markup, mostly against fixed
 * tables. Angles go from Euler degrees to a quaternion and back, compared as rotations in the
 * first test and bit by bit against glm in the second. The random test draws long runs from seeded
 * generators to check range ends and repeatability. The log test renders tagged text with and
 * without colour, then reads a warning counter that may already be above zero.
 */
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace platform;

TEST(EulerAngles, FollowTheRollPitchYawConventionBothWays) {
    struct Case {
        Vec3 euler;
        Quat quat; // (w, x, y, z)
        Vec3 forward;
        bool known = true; ///< quat and forward are given
    };
    // Cosine and sine of 45 degrees: a 90 degree turn uses half its angle, so w and the axis
    // component both have this size.
    const float h = 0.70710678f;
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {h, 0, h, 0}, {1, 0, 0}}, // yaw right looks along +x
        {{0, 270, 0}, {-h, 0, h, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {h, h, 0, 0}, {0, -1, 0}}, // pitch down looks at the ground
        {{0, 0, 90}, {h, 0, 0, h}, {0, 0, 1}},  // roll keeps the view direction
        {{30, 45, 10}, {1, 0, 0, 0}, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Quat q = quatFromEuler(c.euler);
        if (c.known) {
            // q and -q are the same rotation, so only the size of the dot product counts. The 270
            // degree row has w = cos 135 = -h, and passes whichever sign comes back.
            EXPECT_NEAR(std::abs(glm::dot(q, c.quat)), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::length(q * kForward - c.forward), 0.0f, 1e-5f);
        }
        // Different angle triples can describe one rotation, so back is not compared with the
        // input but turned into a quaternion again.
        const Vec3 back = eulerFromQuat(q);
        EXPECT_EQ(yawFromQuat(q), back.y) << "the yaw alone is the same value";
        EXPECT_NEAR(std::abs(glm::dot(quatFromEuler(back), q)), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            // The range is half open: a full turn has to come back as 0, not 360.
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Roll applies first, then pitch, then yaw: q = yaw * pitch * roll.
    const Quat composed = angleAxis(45, kUp) * angleAxis(30, kRight) * angleAxis(10, kForward);
    EXPECT_NEAR(std::abs(glm::dot(quatFromEuler({30, 45, 10}), composed)), 1.0f, 1e-6f);
    EXPECT_NEAR(eulerFromQuat(quatFromEuler({0, 90, 0})).y, 90.0f, 1e-3f);
}

TEST(EulerAngles, AreTheLibrarysTurnsAboutTheAxesToTheBit) {
    // glm's own construction, axis by axis: a zero angle, of either sign, takes the same path as any other.
    const auto reference = [](Vec3 d) {
        const auto turn = [](float degrees, Vec3 axis) {
            return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
        };
        return turn(d.y, kUp) * turn(d.x, kRight) * turn(d.z, kForward);
    };
    const Vec3 cases[] = {{0, 0, 0},          {-0.0f, 0, 0},   {0, -0.0f, 0},  {0, 0, -0.0f},   {-0.0f, -0.0f, -0.0f},
                          {90, 0, 0},         {0, 90, 0},      {0, 0, 90},     {-45, 0, 0},     {0, -135, -0.0f},
                          {30, 45, 10},       {180, 360, 720}, {1e-30f, 0, 0}, {0, -1e-30f, 0}, {359.99f, -0.001f, 0},
                          {12.5f, -0.0f, 300}};
    for (const Vec3& d : cases) {
        SCOPED_TRACE(testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quat got = quatFromEuler(d);
        const Quat want = reference(d);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i], want[i]);
            // 0.0f == -0.0f holds, so the equality above cannot see a flipped zero; the sign bit
            // is compared on its own.
            EXPECT_EQ(std::signbit(got[i]), std::signbit(want[i])) << "the sign of a zero shows in dumps";
        }
        // The axis has length 2, so this holds only if angleAxis normalises it to (0, 1, 0) first.
        const Quat about = angleAxis(d.x, Vec3(0, 2, 0));
        const Quat aboutWant = glm::angleAxis(glm::radians(d.x), Vec3(0, 1, 0));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::signbit(about[i]), std::signbit(aboutWant[i]));
        EXPECT_EQ(about, aboutWant);
    }
}

TEST(Random, IntegersNeverReachTheUpperEndFloatsMayReachBoth) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(r.range(0, 4));
    // Comparing whole sets checks two things at once: 4 is never drawn, and each of 0 to 3 turns
    // up.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.range(5, 5), 5);
    // An empty or reversed range gives its lower argument.
    EXPECT_EQ(r.range(5, 3), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 10; ++i) {
        const uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // Once differs is true the short circuit stops drawing from c, which no longer matters; a
        // and b advance together each round.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(Log, ColourTagsBecomeTerminalColourOrVanish) {
    const std::string message = "<color=green>Vantor::Localization</color>: picked <b>ru</b>";
    EXPECT_EQ(log::renderRichText(message, false), "Vantor::Localization: picked ru");
    // Code 32 is green and 0 resets. The bold tags vanish even with colour on, while unknown tags
    // stay as text.
    EXPECT_EQ(log::renderRichText(message, true), "\033[32mVantor::Localization\033[0m: picked ru");
    EXPECT_EQ(log::renderRichText("a < b and <notatag>", false), "a < b and <notatag>");
    const int before = log::count(log::Level::Warning);
    log::warning("<color=yellow>careful</color>");
    EXPECT_EQ(log::count(log::Level::Warning), before + 1);
}
