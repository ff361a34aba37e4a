/*
 * Checks crates from release to removal: what they hold, how they drift and bob, how they break or
 * go out of range, and what they pay when the player touches them. The shared scene supplies the
 * player's body, the counters and the hook; most tests set a crate's contents by hand, move either
 * the crate or the player into contact, step a few frames and read the counters. Paying happens
 * once per crate and ends with its removal, while breaking removes it without payment. The last
 * test covers the spawners, which need no player.
 */
#include "gathering_scene.h"

#include "gathering/box_system.h"
#include "gathering/particle_invoke.h"
#include "gathering/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/selector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::BoxItems;
using game::ItemType;
using gathering_test::crateObject;
using gathering_test::GatheringScene;
using gathering_test::kDt;
using platform::Vec3;

/// Where the fixture's player body stands, at the sea's height.
const std::string kAtThePlayer = "[0, 0, -3]";

TEST(BoxItems, TouchedByThePlayerPaysEntriesCoinsFlareAndExperienceOnceEvenFromTwoContactsInAFrame) {
    // A second body tagged "Player" on the same spot: both contacts begin in the same physics step.
    GatheringScene s(R"({"name": "Twin", "tag": "Player", "position": [0, 0.2, -3],
      "components": [{"type": "CharacterController"}]}, )" +
                     crateObject("Crate", kAtThePlayer));
    s.crate("Crate", {{ItemType::DIAMOND, 2}, {ItemType::SULFUR, 5}}, true, true);
    s.frames(4);
    EXPECT_FALSE(s.engine().find("Crate"));
    // A second payment would show here as 4, and as 10 on the next line.
    EXPECT_EQ(s.counter(ItemType::DIAMOND), 2);
    EXPECT_EQ(s.counter(ItemType::SULFUR), 5);
    EXPECT_EQ(s.notices(), (std::vector<std::string>{"2", "5", "1"})); // the flare last
    EXPECT_EQ(s.coins(), 100);
    EXPECT_EQ(s.experience(), 1);
}

TEST(BoxItems, ATouchReportsTheFirstMissionPerEntryOnlyWhileTheHookIsOut) {
    // Both crates wait 20 units to either side, out of the player's reach, until the test moves
    // them in one at a time.
    GatheringScene s(crateObject("Idle", "[20, 0, 0]") + ", " + crateObject("DuringThrow", "[-20, 0, 0]"));
    s.crate("Idle", {{ItemType::WOOD, 1}, {ItemType::SAND, 1}});
    s.crate("DuringThrow", {{ItemType::WOOD, 1}, {ItemType::SAND, 1}, {ItemType::PLANT, 1}});
    s.world.object("Idle").transform().setPosition(Vec3(0, 0, -3));
    s.frames(4);
    ASSERT_FALSE(s.engine().find("Idle"));
    EXPECT_EQ(s.counter(ItemType::WOOD), 1);
    // With the hook at rest the items are paid, but the mission hears nothing.
    EXPECT_EQ(s.missionZero(), 0);

    s.hook().ThrowHook(); // at nothing
    s.world.seconds(0.3f, kDt);
    // The next crate must arrive while the hook is still out; if it had already returned, the test
    // would repeat the first case.
    ASSERT_TRUE(s.hook().isThrow);
    s.world.object("DuringThrow").transform().setPosition(Vec3(0, 0, -3));
    s.frames(4);
    ASSERT_FALSE(s.engine().find("DuringThrow"));
    EXPECT_EQ(s.counter(ItemType::WOOD), 2);
    // One report for each of the three entries, while experience below rises by one for each
    // crate, giving 2.
    EXPECT_EQ(s.missionZero(), 3);
    EXPECT_EQ(s.experience(), 2);
}

TEST(BoxItems, ReadsItsContentsOnlyWithinTheArraysWhateverCountSays) {
    struct Case {
        const char* name;
        int count;
        size_t kinds, amounts;
        int paid; // entries paid out
    };
    // The entries paid are the smallest of `count` and the two array lengths, and none below zero:
    // min(3, 4, 2) = 2 for the second case, and -5 gives 0.
    const Case cases[] = {
        {"count past the arrays", 1000, 4, 4, 4},
        {"arrays of different lengths", 3, 4, 2, 2},
        {"a negative count", -5, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GatheringScene s(crateObject("Crate", "[20, 0, 0]"));
        BoxItems& crate = *s.world.object("Crate").getComponent<BoxItems>();
        crate.iType.assign(c.kinds, ItemType::WOOD);
        crate.countItems.assign(c.amounts, 1);
        crate.count = c.count;
        crate.isCoins = crate.isFlare = false;
        // Called directly, without a contact. The first call returns true and pays; a second
        // returns false and changes nothing.
        ASSERT_TRUE(crate.PayOut(false));
        EXPECT_EQ(s.counter(ItemType::WOOD), c.paid);
        EXPECT_FALSE(crate.PayOut(false));
        EXPECT_EQ(s.counter(ItemType::WOOD), c.paid);
        // Experience is given once even where no entry was paid, as in the negative case.
        EXPECT_EQ(s.experience(), 1);
    }
}

TEST(BoxItems, RollsOneToThreeEntriesOfOneToFiveRawResourcesCoinsInTwoAndAFlareInNine) {
    GatheringScene s(crateObject("Crate", "[20, 0, 0]"));
    BoxItems& crate = *s.world.object("Crate").getComponent<BoxItems>();
    constexpr int kRolls = 9000;
    int coins = 0, flares = 0, entries[4] = {};
    for (int i = 0; i < kRolls; ++i) {
        // Cleared before each roll, so that a flag left from the last one cannot be counted again.
        crate.isCoins = crate.isFlare = false;
        crate.Roll();
        // Both arrays have room for four entries after a roll, but only the first `count` of them
        // are in use.
        ASSERT_EQ(crate.iType.size(), 4u);
        ASSERT_EQ(crate.countItems.size(), 4u);
        ASSERT_GE(crate.count, 1);
        ASSERT_LE(crate.count, 3);
        ++entries[crate.count];
        for (int e = 0; e < crate.count; ++e) {
            // The kinds are checked as a range, so this depends on the order of the values in
            // ItemType from WOOD to PLANT.
            ASSERT_GE(crate.iType[static_cast<size_t>(e)], ItemType::WOOD);
            ASSERT_LE(crate.iType[static_cast<size_t>(e)], ItemType::PLANT);
            ASSERT_GE(crate.countItems[static_cast<size_t>(e)], 1);
            ASSERT_LE(crate.countItems[static_cast<size_t>(e)], 5);
        }
        coins += crate.isCoins;
        flares += crate.isFlare;
    }
    // The expected numbers are 4500, 1000 and 3000. The tolerances are at least five standard
    // deviations wide (about 47, 30 and 45), so chance alone will hardly fail the test.
    EXPECT_NEAR(coins, kRolls / 2, 300);
    EXPECT_NEAR(flares, kRolls / 9, 150);
    for (int n = 1; n <= 3; ++n)
        EXPECT_NEAR(entries[n], kRolls / 3, 300);
}

TEST(BoxItems, DriftsAlongItsForwardBobbingAboutTheSeaSurface) {
    GatheringScene s(R"({"name": "Crate", "tag": "Box", "position": [10, 3, 0], "eulerAngles": [0, 90, 0],
      "components": [{"type": "BoxItems", "fields": {"speed": 2, "height": 0.5}}]})");
    float highest = -1, lowest = 1;
    const float x0 = s.world.object("Crate").transform().position().x;
    for (int i = 0; i < 256; ++i) {
        s.frames(1);
        const float y = s.world.object("Crate").transform().position().y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    EXPECT_NEAR(s.world.object("Crate").transform().position().x - x0, 2 * 4.0f, 0.01f); // 4 s along +x
    // The crate was placed at y = 3, yet the highest point seen is 0.5: its height is set from the
    // sea surface and not added to where it began.
    EXPECT_NEAR(highest, 0.5f, 0.01f);
    EXPECT_NEAR(lowest, -0.5f, 0.01f);
}

TEST(BoxItems, ACrateJustPastFiftyUnitsGoesOnTheNextTenthFrame) {
    struct Case {
        float x;
        bool kept;
    };
    for (const Case c : {Case{50.0f, true}, Case{50.01f, false}}) {
        SCOPED_TRACE(c.x);
        GatheringScene s(crateObject("Crate", "[" + std::to_string(c.x) + ", 0, 0]"));
        // Without bobbing, x alone decides the distance, which matters for the crate placed
        // exactly on the limit.
        s.world.object("Crate").getComponent<BoxItems>()->height = 0;
        // Stops at a frame count ending in 9. The crate beyond the limit must still be there, and
        // the next frame, a multiple of ten, removes it.
        while (s.engine().frameCount() % 10 != 9)
            s.frames(1);
        EXPECT_TRUE(s.engine().find("Crate"));
        s.frames(1);
        EXPECT_EQ(s.engine().find("Crate") != nullptr, c.kept);
    }
}

TEST(BoxItems, ADriftingCrateBreaksOnABlockLeavingEachEffectForOneAndAHalfSeconds) {
    // The block's near face is at z = 9.5. A starts one unit ahead of B and both move at 2 units a
    // second, so they break half a second apart.
    GatheringScene s(R"({"name": "Block", "tag": "Block", "position": [0, 0, 10],
      "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 1]}}]}, )" +
                     crateObject("A", "[0, 0, 7.2]") + ", " + crateObject("B", "[1, 0, 6.2]"));
    for (const char* name : {"A", "B"}) {
        BoxItems& crate = s.crate(name, {{ItemType::STONE, 3}}, true, true);
        crate.speed = 2;
        crate.height = 0;
    }
    game::ParticleInvoke& effects = *game::ParticleInvoke::Instance.get();
    s.seconds(1.0f);
    EXPECT_FALSE(s.engine().find("A"));
    EXPECT_TRUE(s.engine().find("B"));
    EXPECT_EQ(effects.shownCount(), 1);
    const float firstBreak = s.engine().time();
    while (s.engine().find("B"))
        s.frames(1);
    EXPECT_EQ(effects.shownCount(), 2);
    const float secondBreak = s.engine().time();
    EXPECT_NEAR(secondBreak - firstBreak, 0.5f, 0.1f);
    // Runs to one step past 1.5 s after the first break. The first effect is over, while the
    // second, begun about 0.5 s later, still shows and ends within the next half second.
    s.world.seconds(firstBreak + 1.5f - s.engine().time() + kDt, kDt);
    EXPECT_EQ(effects.shownCount(), 1);
    s.world.seconds(0.5f, kDt);
    EXPECT_EQ(effects.shownCount(), 0);
    // The crates held stone, coins and a flare, but breaking pays none of it and gives no
    // experience.
    EXPECT_EQ(s.counter(ItemType::STONE), 0);
    EXPECT_EQ(s.coins(), 0);
    EXPECT_EQ(s.experience(), 0);
}

TEST(BoxItems, AnAirCrateNeitherDriftsNorBreaksOnABlockButPaysOnATouch) {
    // The crate sits inside the block from the start and has a speed and a bobbing height set, so
    // staying exactly in place shows that `isAir` overrides all three.
    GatheringScene s(R"({"name": "Block", "tag": "Block", "position": [0, 0, 5],
      "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 4]}}]},
      {"name": "Air", "tag": "BoxAir", "position": [0, 0.5, 5], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true}},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "BoxItems", "fields": {"isAir": true, "speed": 3, "height": 1}}]})");
    s.crate("Air", {{ItemType::COAL, 1}});
    s.seconds(1);
    ASSERT_TRUE(s.engine().find("Air"));
    EXPECT_EQ(s.world.object("Air").transform().position(), Vec3(0, 0.5f, 5));
    s.world.object("Body").transform().setPosition(Vec3(0, 0.5f, 5.5f));
    s.frames(4);
    EXPECT_FALSE(s.engine().find("Air"));
    EXPECT_EQ(s.counter(ItemType::COAL), 1);
}

TEST(BoxSystem, EachSpawnerReleasesItsFirstCrateOnItsFirstFrameThenEveryOneToFifteenSeconds) {
    game::registerGatheringTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [
      {"name": "Left", "position": [-10, 0, 0], "children": [{"name": "Spawner", "components": [
        {"type": "BoxSystem", "fields": {"boxPrefab": "templates/Crate"}}]}]},
      {"name": "Right", "position": [10, 0, 0], "eulerAngles": [0, 90, 0], "children": [{"name": "Spawner", "components": [
        {"type": "BoxSystem", "fields": {"boxPrefab": "templates/Crate"}}]}]}],
     "templates": {"Crate": {"tag": "Box"}}})"));
    world.frames(1, kDt);
    EXPECT_EQ(world.engine().findObjectsWithTag("Box").size(), 2u);

    // Releases of the left spawner over ten minutes, and the headings of its crates.
    std::vector<float> times;
    float widest = 0;
    size_t seen = world.engine().findObjectsWithTag("Box").size();
    for (int i = 0; i < 600 * 64; ++i) {
        world.frames(1, kDt);
        const auto crates = world.engine().findObjectsWithTag("Box");
        // The crate template has no components, so crates stay where they were released and the
        // list only grows. The loop relies on new ones standing at the end of it.
        for (size_t n = seen; n < crates.size(); ++n) {
            // Crates of the right spawner lie at x = 10 and are turned by its 90 degrees, so they
            // would spoil both the times and the headings.
            if (crates[n]->transform().position().x > 0) continue;
            times.push_back(world.engine().time());
            widest = std::max(widest, std::abs(crates[n]->transform().eulerAngles().y > 180
                                                   ? crates[n]->transform().eulerAngles().y - 360
                                                   : crates[n]->transform().eulerAngles().y));
        }
        seen = crates.size();
    }
    ASSERT_GT(times.size(), 40u); // about one every 8 s
    // The first crate came in the very first frame, at kDt, so the first gap is measured from
    // there.
    float last = kDt;
    for (const float t : times) {
        EXPECT_GE(t - last, 1.0f - 2 * kDt);
        EXPECT_LE(t - last, 15.0f + 2 * kDt);
        last = t;
    }
    EXPECT_LE(widest, 12.0f + 1e-3f);
    // The headings spread up to 12 degrees to either side; passing 6 shows that they do vary.
    EXPECT_GT(widest, 6.0f);
}

} // namespace
