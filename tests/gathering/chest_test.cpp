/*
 * Walks a player object through the trigger volumes of a chest and its key and checks the hint,
 * the payment and the opened flag. Each test starts from a scene freshly loaded by SetUp, moves
 * the player with walkTo and reads the outcome through the small accessors. The coins and the
 * opened flag are reached through statics, so they can still be read once the chest object has
 * left the scene.
 */
#include "gathering/chest.h"
#include "gathering/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "progression/shop_system.h"
#include "test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// The player walks along x through the key (x = 10), back to the chest (x = 0), away, then again.
constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "tag": "Player", "position": [-5, 1, 0],
   "components": [{"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8}}]},
  {"name": "Hint", "active": false},
  {"name": "Shop", "components": [{"type": "ShopSystem"}]},
  {"name": "Treasure", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 1, 1]}},
    {"type": "Chest", "fields": {"panelKey": "Hint"}}],
   "children": [{"name": "Body", "children": [{"name": "Base"}, {"name": "Lid"}, {"name": "Lock"}]}]},
  {"name": "Key", "position": [10, 1, 0], "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.3}},
    {"type": "Key", "fields": {"chest": "Treasure:Chest"}}]}]})";

class ChestTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerGatheringTypes();
        ASSERT_TRUE(world.load(kScene));
        world.frames(1);
    }
    // Sets the position outright instead of sweeping to it, so going from -5 to 10 never touches
    // the chest at 0. The three frames leave time for the contact to be noticed and acted on.
    void walkTo(float x) {
        world.object("Player").transform().setPosition({x, 1, 0});
        world.frames(3);
    }
    bool hint() { return world.object("Hint").activeSelf(); }
    int coins() { return game::ShopSystem::Instance->coins(); }
    testing_support::TestWorld world;
};

TEST_F(ChestTest, TheLockedChestShowsItsHintWhileTouched) {
    walkTo(0);
    EXPECT_TRUE(hint());
    EXPECT_EQ(coins(), 0);
    walkTo(-5);
    EXPECT_FALSE(hint());
    EXPECT_NE(world.engine().find("Treasure"), nullptr);
}

TEST_F(ChestTest, TheKeyUnlocksTheChestWhichPaysOnceAndStaysOpenedForTheSave) {
    walkTo(10);
    EXPECT_EQ(world.engine().find("Key"), nullptr);
    EXPECT_TRUE(world.object("Treasure").getComponent<game::Chest>()->isKey);
    EXPECT_NEAR(world.object("Treasure/Body/Lock").transform().localEulerAngles().z, 230, 0.5f);
    EXPECT_FALSE(game::Chest::opened());
    walkTo(0);
    EXPECT_EQ(coins(), 500);
    EXPECT_FALSE(hint());
    EXPECT_EQ(world.engine().find("Treasure"), nullptr);
    EXPECT_TRUE(game::Chest::opened()) << "read by the save after the chest is gone";
    // Leaving and returning would give a second contact if the chest were still there; the total
    // has to stay at 500.
    walkTo(-5);
    walkTo(0);
    EXPECT_EQ(coins(), 500);
}

TEST_F(ChestTest, ANewSceneStartsWithTheChestClosed) {
    // The flag is static and would outlive the old scene, so it is raised by hand to show that
    // loading clears it.
    game::Chest::setOpened(true);
    ASSERT_TRUE(world.load(kScene));
    EXPECT_FALSE(game::Chest::opened());
}

} // namespace
