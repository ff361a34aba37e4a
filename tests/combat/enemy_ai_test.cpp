/*
 * Runs an animal's AI through chasing, striking, patrolling, walking and dying, and watches it
 * from outside through animator flags, trigger counts, recorded hit times and rewards. A test
 * loads an animal, places the player at a chosen distance and advances frames, since the AI
 * decides only as time passes. Most distances are picked against two limits, seven units for the
 * chase and three and a half for the strike. Damage is dealt by writing a lower health through the
 * setter, which is also where death begins.
 */
#include "combat/enemy_ai.h"

#include "creature_fixture.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"

namespace creature_test {
namespace {

using game::EnemyAI;

/// One animal from the game's template at `position` on the floor.
std::string boar(Vec3 position, const std::string& maxHealth = "60") {
    // The health is pasted in as bare text and so becomes a JSON number, which lets a test pass
    // "0" or "-1" to provoke a load error.
    return R"({"name": "Boar", "template": "Boar", "position": [)" + std::to_string(position.x) + ", " +
           std::to_string(position.y) + ", " + std::to_string(position.z) +
           R"(], "components": [{"type": "EnemyAI", "fields": {"maxHealth": )" + maxHealth + "}}]}";
}

/// An animal with no agent, moved by the test, patrolling every 5 s within 8 units.
constexpr const char* kBareAnimal = R"({"name": "Boar", "position": [0, 0, 0], "components": [
    {"type": "Animator"},
    {"type": "EnemyAI", "fields": {"maxHealth": 60, "timerChangePoint": 5, "radius": 8}}]})";

class EnemyTest : public CreatureTest {
protected:
    EnemyAI& ai() { return *world.object("Boar").getComponent<EnemyAI>(); }
    render::Animator& anim() { return *world.object("Boar").getComponent<render::Animator>(); }
};

TEST_F(EnemyTest, ChasesAPlayerOnLandWithinSevenUnits) {
    const struct {
        Vec3 player;
        // The limit itself still counts as within reach: 7.0 chases and 7.01 does not. The last
        // player is near enough but lies five units down, in the water.
        bool chases;
    } cases[] = {{{7.0f, 0, 0}, true}, {{7.01f, 0, 0}, false}, {{3, -5, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "player at " << c.player.x << ", " << c.player.y);
        ASSERT_TRUE(load(boar({0, 0, 0})));
        placePlayer(c.player);
        frames(1);
        // Only the chase runs at the player; a patrol never sets "isWalkAttack".
        EXPECT_EQ(anim().getBool("isWalkAttack"), c.chases);
    }
    // The diver is 5.8 units away: within reach on land, but never struck under water.
    seconds(3);
    // The loop's last scene is still loaded, so these three seconds belong to the diver; on land
    // they would be long enough for more than one strike.
    EXPECT_TRUE(hitTimes().empty());
}

TEST_F(EnemyTest, StrikesEveryOneAndAHalfSecondsWithinThreeAndAHalfUnits) {
    ASSERT_TRUE(load(boar({0, 0, 0})));
    placePlayer({3, 0, 0});
    frames(1);
    // The first frame has already run and may hold the first strike, so the clock is set back by
    // that frame.
    const float start = engine().time() - kDt;
    seconds(4);
    const std::vector<float> times = hitTimes();
    // Strikes fall at about 0, 1.5 and 3 seconds; the fourth would come at 4.5, after the four
    // seconds simulated.
    ASSERT_EQ(times.size(), 3u);
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - start, 1.5f * static_cast<float>(i), 0.05f) << "strike " << i;
    // The player is also inside the chase's seven units, so this shows that strike distance takes
    // precedence and ends the run.
    EXPECT_FALSE(anim().getBool("isWalkAttack"));
    EXPECT_TRUE(anim().getBool("isWalk"));
    EXPECT_EQ(anim().triggerCount("Attack"), 3);
}

TEST_F(EnemyTest, DiesOnTheThirdAxeHitWithItsAnimationAndIsRemovedFourSecondsLater) {
    ASSERT_TRUE(load(boar({0, 0, 0})));
    placePlayer({20, 0, 0});
    seconds(1);
    // Two hits take 60 down to 20, which must leave the animal alive; the third reaches exactly 0
    // and kills it.
    for (int hit = 1; hit <= 2; ++hit)
        ai().setCurHealth(ai().curHealth() - 20); // M_AXE
    EXPECT_FALSE(ai().isDeath());
    ai().setCurHealth(ai().curHealth() - 20);
    EXPECT_TRUE(ai().isDeath());
    EXPECT_EQ(meat(), 1);
    EXPECT_EQ(experience(), 1);
    EXPECT_EQ(anim().triggerCount("Death"), 1);
    EXPECT_FALSE(world.object("Boar").getComponent<physics::Collider>()->enabled());
    EXPECT_TRUE(world.object("Boar").getComponent<navigation::NavMeshAgent>()->isStopped());
    // A hit on an animal that is already dying must not pay out meat and experience again or
    // restart the death animation.
    ai().setCurHealth(ai().curHealth() - 20);
    EXPECT_EQ(meat(), 1);
    EXPECT_EQ(experience(), 1);
    EXPECT_EQ(anim().triggerCount("Death"), 1);
    // 3.9 seconds and then 4.1 in total enclose the four-second removal from both sides.
    seconds(3.9f);
    EXPECT_TRUE(exists("Boar"));
    seconds(0.2f);
    EXPECT_FALSE(exists("Boar"));
}

TEST_F(EnemyTest, WalkFollowsMotionFasterThanATenthOfAUnitPerSecond) {
    ASSERT_TRUE(load(kBareAnimal));
    placePlayer({30, 0, 0});
    frames(1);
    Transform& body = world.object("Boar").transform();
    // The order matters, because each step starts from the walk state the one before it left. The
    // step with no time covers no distance, so it must keep the "true" set by the 0.5 step.
    const struct {
        float speed;
        bool walking;
        float dt;
    } steps[] = {{0.09f, false, kDt}, {0.11f, true, kDt},  {0.5f, true, kDt},
                 {0.5f, true, 0},     {0.05f, false, kDt}, {0, false, kDt}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.speed << " units/s in a frame of " << s.dt << " s");
        body.setPosition(body.position() + Vec3(0, 0, s.speed * s.dt));
        frames(1, s.dt); // a frame without time keeps the walk as it was
        EXPECT_EQ(anim().getBool("isWalk"), s.walking);
    }
}

TEST_F(EnemyTest, PatrolsToANewPointOnTheFirstFrameAndThenEveryFiveSeconds) {
    ASSERT_TRUE(load(kBareAnimal));
    placePlayer({30, 0, 0});
    std::vector<float> changes;
    // Read before the first frame, so that the point chosen in that frame is counted as a change.
    Vec3 last = ai().enemyDest();
    for (int i = 0; i < 11 * 64; ++i) {
        frames(1);
        if (ai().enemyDest() != last) changes.push_back(engine().time());
        last = ai().enemyDest();
        // With no agent the animal stays where it was loaded, so the offset is measured from the
        // centre of the patrol square.
        const Vec3 offset = last - world.object("Boar").transform().position();
        ASSERT_TRUE(std::abs(offset.x) <= 8 && std::abs(offset.z) <= 8);
    }
    // Points are chosen at about 0, 5 and 10 seconds, and the loop has to end before the next one
    // at 15.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], kDt, 1e-6f);
    EXPECT_NEAR(changes[1] - changes[0], 5, 0.05f);
    EXPECT_NEAR(changes[2] - changes[1], 5, 0.05f);
}

TEST_F(EnemyTest, ANonPositiveMaxHealthIsRefusedAndAMissingOneToo) {
    for (const std::string& animal : {boar({0, 0, 0}, "0"), boar({0, 0, 0}, "-1"),
                                      std::string(R"({"name": "Boar", "components": [{"type": "EnemyAI"}]})")}) {
        const Status s = engine().loadSceneText(creatureScene(animal), "animals");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error.find("maxHealth"), std::string::npos) << s.error;
    }
}

TEST_F(EnemyTest, AnAnimalWithoutAgentOrAnimatorStillChasesAndStrikes) {
    const int warnings = log::count(log::Level::Warning);
    ASSERT_TRUE(load(R"({"name": "Boar", "components": [{"type": "EnemyAI", "fields": {"maxHealth": 60}}]})"));
    // The player stands exactly on the animal, so the distance is zero and there is no direction
    // to turn in.
    placePlayer({0, 0, 0});
    seconds(1);
    // No agent, no animator, nowhere to turn (it has no bar to face the view): each said once.
    EXPECT_EQ(log::count(log::Level::Warning) - warnings, 3);
    seconds(1);
    EXPECT_EQ(log::count(log::Level::Warning) - warnings, 3);
    // Two seconds hold the strikes at 0 and 1.5.
    EXPECT_EQ(hitTimes().size(), 2u);
    ai().setCurHealth(0);
    EXPECT_TRUE(ai().isDeath());
}

} // namespace
} // namespace creature_test
