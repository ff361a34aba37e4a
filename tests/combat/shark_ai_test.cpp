/*
 * Runs one shark against one player in a simulated world and checks when it chases, bites, dies,
 * shows its health bar and picks patrol points. The tests build the scene text with `shark()`,
 * load it with the ground at -20, and advance the engine by frames or seconds before reading
 * results. Chase decisions fall on fixed frame numbers, so the chase tests first step to the frame
 * before one. Bites, meat and experience are read through the fixture, the shark's own state
 * through `ai()`.
 */
#include "combat/shark_ai.h"

#include "creature_fixture.h"
#include "platform/core/log.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"

#include <cmath>

namespace creature_test {
namespace {

using game::SharkAI;

/// One shark from the game's template at `position`, with its speed (0 keeps it where it is).
std::string shark(Vec3 position, float speed = 0, const std::string& maxHealth = "100") {
    // `maxHealth` is pasted in as raw JSON text, so "0" or "-5" reaches the loader exactly as
    // written. The numbers go through `std::to_string`, which keeps six decimals: 7.9f is written
    // as 7.900000.
    return R"({"name": "Shark", "template": "Shark", "position": [)" + std::to_string(position.x) + ", " +
           std::to_string(position.y) + ", " + std::to_string(position.z) +
           R"(], "components": [{"type": "SharkAI", "fields": {"speed": )" + std::to_string(speed) +
           R"(, "maxHealth": )" + maxHealth + "}}]}";
}

class SharkTest : public CreatureTest {
protected:
    // The component is looked up again on each call and dereferenced unchecked, so this needs a
    // living object named "Shark".
    SharkAI& ai() { return *world.object("Shark").getComponent<SharkAI>(); }
    bool barShown() { return world.object("Shark/HealthBar").activeSelf(); }
    /// Runs frames until the next one is a tenth frame.
    void toDecisionFrame() {
        // Stops one frame short, so that the caller's own `frames(1)` is the decision frame. With
        // a cadence of 10 and a count of 13 it runs six frames to 19; at 19 it runs none.
        while ((engine().frameCount() + 1) % SharkAI::kDecisionCadence != 0)
            frames(1);
    }
};

TEST_F(SharkTest, ChasesADiverCloserThanEightFromTheNextTenthFrame) {
    const struct {
        float distance;
        float playerY;
        bool chases;
    } cases[] = {{7.9f, -5, true}, {8.0f, -5, false}, {1.0f, 1, false}};
    // 7.9 lies inside the limit and 8.0 exactly on it, which must not count. The third player is
    // only one unit away but at height 1, so closeness alone does not start a chase.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", player at height " << c.playerY);
        ASSERT_TRUE(load(shark({c.distance, c.playerY, 0}), -20));
        placePlayer({0, c.playerY, 0});
        frames(1);
        toDecisionFrame();
        // Still false with the player already in place: the shark must wait for the decision
        // frame.
        EXPECT_FALSE(ai().isChasing());
        frames(1);
        EXPECT_EQ(ai().isChasing(), c.chases);
    }
}

TEST_F(SharkTest, AboveWaterNothingBitesEvenAtOneUnit) {
    ASSERT_TRUE(load(shark({1, 0.5f, 0}), -20));
    placePlayer({0, 0.5f, 0});
    // Four seconds would hold more than one bite at the 1.5-second pace, so an empty list is no
    // accident of timing.
    seconds(4);
    EXPECT_FALSE(ai().isChasing());
    EXPECT_TRUE(hitTimes().empty());
}

TEST_F(SharkTest, ADiverWithinTwoUnitsIsBittenEveryOneAndAHalfSeconds) {
    ASSERT_TRUE(load(shark({1.5f, -5, 0}), -20));
    placePlayer({0, -5, 0});
    frames(1);
    toDecisionFrame();
    frames(1);
    ASSERT_TRUE(ai().isChasing());
    // Time counts from the frame that began the chase. Bites fall at 0, 1.5 and 3 seconds; the
    // next would come at 4.5, outside the four seconds, hence three.
    const float start = engine().time();
    seconds(4);
    const std::vector<float> times = hitTimes();
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - start, 1.5f * static_cast<float>(i), 0.05f) << "bite " << i;
    EXPECT_EQ(world.object("Shark").getComponent<render::Animator>()->triggerCount("Attack"), 3);
}

TEST_F(SharkTest, DiesOnTheHitThatEmptiesItsHealthGivingMeatAndExperienceOnce) {
    const struct {
        const char* weapon;
        float damage;
        // The bare hand lands on exactly zero: nine hits leave 10 and the tenth takes it. The axe
        // overshoots: three hits leave 10 and the fourth goes to -20.
        int hitsToDie;
    } cases[] = {{"bare hand", 10, 10}, {"D_AXE", 30, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        ASSERT_TRUE(load(shark({20, -10, 0}), -20));
        frames(1);
        for (int hit = 1; hit < c.hitsToDie; ++hit)
            ai().setCurHealth(ai().curHealth() - c.damage);
        EXPECT_FALSE(ai().isDeath());
        EXPECT_EQ(meat(), 0);
        // The reference is kept because both hits must reach the same shark, which has to outlive
        // its death until the next frame.
        SharkAI& dying = ai();
        dying.setCurHealth(dying.curHealth() - c.damage);
        dying.setCurHealth(dying.curHealth() - c.damage); // a second hit in the same frame counts for nothing
        EXPECT_TRUE(dying.isDeath());
        EXPECT_EQ(meat(), 1);
        EXPECT_EQ(experience(), 1);
        frames(1);
        EXPECT_FALSE(exists("Shark"));
        ASSERT_TRUE(exists("DeadShark(Clone)"));
        // 9.9 and then 0.2 more seconds bracket the ten seconds that the body stays.
        seconds(9.9f);
        EXPECT_TRUE(exists("DeadShark(Clone)"));
        seconds(0.2f);
        EXPECT_FALSE(exists("DeadShark(Clone)"));
        EXPECT_EQ(meat(), 1);
    }
}

TEST_F(SharkTest, TheBarShowsEachChangeAndHidesOneAndAHalfSecondsAfterTheLast) {
    ASSERT_TRUE(load(shark({20, -10, 0}), -20));
    frames(1);
    EXPECT_TRUE(barShown()); // the full bar at start
    seconds(1.6f);
    EXPECT_FALSE(barShown());
    // The hits come one second apart, so each must restart the hiding delay. Counted from the
    // first hit alone, the bar would vanish half a second after the second.
    for (int hit = 0; hit < 3; ++hit) {
        ai().setCurHealth(ai().curHealth() - 10);
        EXPECT_TRUE(barShown());
        seconds(1);
        EXPECT_TRUE(barShown()) << "hit " << hit;
    }
    EXPECT_FLOAT_EQ(world.object("Shark/HealthBar/Fill").getComponent<ui::Image>()->fillAmount(), 0.7f);
    // One second has already passed since the last hit, so this brings the total to 1.6.
    seconds(0.6f);
    EXPECT_FALSE(barShown());
}

TEST_F(SharkTest, PatrolPointsLieTwoToNineUnitsAboveTheGroundOfThePatrolArea) {
    ASSERT_TRUE(load(shark({0, -10, 0}), -20));
    frames(1);
    for (int i = 0; i < 200; ++i) {
        ai().ChangePoint();
        const Vec3 p = ai().randomPos();
        // With the ground at -20, a point at -18 is 2 above it and one at -11 is 9.
        const float above = p.y + 20;
        // A whole number of units above the ground hit, within float error of the hit.
        EXPECT_TRUE(above > 1.999f && above < 9.001f && std::abs(above - std::round(above)) < 1e-3f) << above;
        EXPECT_TRUE(p.x >= -70 && p.x <= 70 && p.z >= -90 && p.z <= 40) << p.x << ", " << p.z;
    }
}

TEST_F(SharkTest, APatrollingSharkSwimsTowardsItsPoint) {
    ASSERT_TRUE(load(shark({0, -10, 0}, 3), -20));
    frames(2);
    // A copy, so both distances are measured to the same point even if the shark picks another
    // meanwhile.
    const Vec3 target = ai().randomPos();
    const float before = glm::distance(world.object("Shark").transform().position(), target);
    seconds(5);
    EXPECT_LT(glm::distance(world.object("Shark").transform().position(), target), before - 5);
}

TEST_F(SharkTest, ANonPositiveMaxHealthIsRefusedByTheLoader) {
    for (const char* health : {"0", "-5"}) {
        SCOPED_TRACE(health);
        // Goes to the engine directly because the test needs the returned status and its error
        // text.
        const Status s = engine().loadSceneText(creatureScene(shark({0, -10, 0}, 0, health), -20), "sharks");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error.find("maxHealth"), std::string::npos) << s.error;
        EXPECT_NE(s.error.find("above 0"), std::string::npos) << s.error;
    }
}

TEST_F(SharkTest, APlayerWithoutAViewAndASharkOnThePlayerAreGuarded) {
    ASSERT_TRUE(load(shark({0, -5, 0}), -20));
    world.object("Player/Camera/View").transform().setParent(nullptr);
    // Shark and player share one position, so the direction between them has zero length.
    // Normalising that would put NaN into the rotation, which the `isfinite` checks below would
    // catch.
    placePlayer({0, -5, 0});
    const int warnings = log::count(log::Level::Warning);
    seconds(1);
    EXPECT_EQ(log::count(log::Level::Warning) - warnings, 2); // no view to face, nowhere to turn: once each
    seconds(1);
    EXPECT_EQ(log::count(log::Level::Warning) - warnings, 2);
    EXPECT_TRUE(ai().isChasing());
    const Quat q = world.object("Shark").transform().rotation();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_FALSE(hitTimes().empty());
}

} // namespace
} // namespace creature_test
