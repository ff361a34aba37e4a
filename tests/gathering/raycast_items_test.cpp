/*
 * Checks which buttons the ray from the centre of the view offers, and what the actions behind
 * them do. A test puts the box named "Thing" or the door in front of the camera, runs pass() so
 * that the look-at check takes place, and reads which object under "UI" is active. The actions are
 * then called directly on the component, with no click simulated. Their effects show in the
 * vitals, experience, coins and backpack, which are reached through static instances, and in the
 * objects left in the scene.
 */
#include "gathering/raycast_items.h"
#include "gathering/register_types.h"
#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/ui/graphic.h"
#include "progression/experience_controller.h"
#include "progression/shop_system.h"
#include "survival/player_vitals.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;
using game::RaycastItems;

// The camera at the origin looking along +z inside the player's capsule; the things to look at are
// placed by each test. Buttons are plain objects; the vitals' bars start half full.
constexpr const char* kScene = R"json({"objects": [
  {"name": "Player", "tag": "Player", "components": [{"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8}}],
   "children": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"nearClipPlane": 0.1}},
     {"type": "RaycastItems", "fields": {"openWork": "UI/Work", "openFur": "UI/Fur", "eatButton": "UI/Eat",
       "doorButton": "UI/Door", "closeButton": "UI/Close", "chestButton": "UI/Chest", "cauldronBtn": "UI/Cauldron",
       "seaweedBtn": "UI/Weed"}}]}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Work", "active": false}, {"name": "Fur", "active": false}, {"name": "Eat", "active": false},
    {"name": "Door", "active": false}, {"name": "Close", "active": false}, {"name": "Chest", "active": false},
    {"name": "Cauldron", "active": false}, {"name": "Weed", "active": false}, {"name": "Panel", "active": false},
    {"name": "Health", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Hunger", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Oxygen", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Xp", "components": [{"type": "ExperienceController"}, {"type": "ShopSystem"},
      {"type": "BackpackSystem", "fields": {"backpack": {"items": [null], "itemsOriginal": ["Weed:Item"], "count": [0],
        "countRes": [0,0,0,0,0,0,0,0,0,0,0,0,0,0]}, "backpackImgs": ["UI/Health:Image"]}}]},
    {"name": "Vitals", "components": [{"type": "PlayerVitals", "fields": {"healthSlider": "UI/Health:Image",
      "hungerSlider": "UI/Hunger:Image", "oxygenSlider": "UI/Oxygen:Image", "healthFallRate": 1e9, "hungerFallRate": 1e9,
      "oxyFallRate": 1e9, "maxHealth": 1, "maxHunger": 1, "maxOxy": 1, "player": "Player"}}]}]},
  {"name": "Weed", "active": false, "components": [{"type": "Item", "fields": {"itemType": "SEAWEED"}}]},
  {"name": "Fishing", "layer": 4, "position": [0, 0, -50], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [10, 10, 0.1]}}]},
  {"name": "Thing", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
  {"name": "Door(Clone)", "position": [0, 0, 30], "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 0.2]}}],
   "children": [{"name": "Leaf"}]}]})json";

class RaycastItemsTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerGatheringTypes();
        ASSERT_TRUE(world.load(kScene));
        world.frames(1);
        // Half-full bars leave room for both gains from eating: 0.1 on health and 0.3 on hunger
        // end at 0.6 and 0.8, below the full mark.
        vitals().healthSlider->setFillAmount(0.5f);
        vitals().hungerSlider->setFillAmount(0.5f);
        look = world.object("Player/Camera").getComponent<RaycastItems>();
    }
    /// Puts the box `distance` units in front of the camera's near plane, tagged `tag`.
    void place(const char* tag, float distance) {
        GameObject& o = world.object("Thing");
        o.setTag(tag);
        // The near plane is 0.1 from the camera and the box is 1 deep, so the front face lies
        // exactly `distance` past the near plane. For 3.99 the centre is at 4.59 and the face at
        // 4.09. The camera must be at the origin for this to hold.
        o.transform().setPosition({0, 0, 0.1f + distance + 0.5f});
    }
    /// Runs up to the next look-at pass (a frame count that is a multiple of five).
    void pass() {
        // Runs at least one frame even when the count is already a multiple of five, so a change
        // made after one pass is always judged by a new one.
        do
            world.frames(1);
        while (world.engine().frameCount() % 5 != 0);
    }
    bool shown(const char* button) { return world.object(std::string("UI/") + button).activeSelf(); }
    game::PlayerVitals& vitals() { return *game::PlayerVitals::Instance(); }
    int exp() { return game::ExperienceController::Instance->curExp(); }
    int coins() { return game::ShopSystem::Instance->coins(); }

    testing_support::TestWorld world;
    // Not owned: it points into the loaded scene and is fetched again by each SetUp.
    RaycastItems* look = nullptr;
};

TEST_F(RaycastItemsTest, TheCentreRayReachesFourUnitsFromTheNearPlane) {
    place("Chest", 3.99f);
    pass();
    EXPECT_TRUE(shown("Chest"));
    place("Chest", 4.1f);
    pass();
    EXPECT_FALSE(shown("Chest"));
}

TEST_F(RaycastItemsTest, EachTagOffersItsButtonAndOpenSkyHidesThemAll) {
    struct Case {
        const char* tag;
        const char* button;
        const char* hidden; ///< a button the row hides, or nullptr
    };
    // The workbench and furnace rows name each other's button, because the two are craft buttons
    // that must not show together. The box is untagged between rows, so a button left over from
    // one row cannot satisfy the next.
    const Case cases[] = {{"Chest", "Chest", nullptr},  {"Seaweed", "Weed", nullptr}, {"Cauldron", "Cauldron", nullptr},
                          {"Workbench", "Work", "Fur"}, {"Furnace", "Fur", "Work"},   {"Banana", "Eat", "Work"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        place(c.tag, 2);
        pass();
        EXPECT_TRUE(shown(c.button));
        if (c.hidden) {
            EXPECT_FALSE(shown(c.hidden));
        }
        place("Untagged", 2);
        pass();
        EXPECT_FALSE(shown(c.button)) << "an untagged object hides the buttons";
    }
    place("Workbench", 2);
    pass();
    // Here the view is emptied instead of the box being retagged. The next thing along the ray is
    // the door at z = 30, far out of reach.
    place("Workbench", 100);
    pass();
    EXPECT_FALSE(shown("Work"));
}

TEST_F(RaycastItemsTest, TheFishingWaterDoesNotHideWhatLiesBeyondIt) {
    // The water is a panel 0.1 thick at z = 1, squarely between the camera and the box, whose
    // front face will be at 2.1. The ray has to pass through it to find the seaweed.
    world.object("Fishing").transform().setPosition({0, 0, 1});
    place("Seaweed", 2);
    pass();
    EXPECT_TRUE(shown("Weed"));
}

TEST_F(RaycastItemsTest, AButtonShownOnAPassStaysUntilTheNext) {
    place("Chest", 2);
    pass();
    place("Untagged", 100);
    // pass() stopped on a multiple of five, so these four frames contain no look-at check. The
    // single frame after them is the next one, and only then does the button go.
    world.frames(4);
    EXPECT_TRUE(shown("Chest"));
    world.frames(1);
    EXPECT_FALSE(shown("Chest"));
}

TEST_F(RaycastItemsTest, TakingAChestPaysOnceAndTheSeaweedGoesIntoTheBackpack) {
    place("Chest", 2);
    pass();
    // No frame runs between these calls, so the second press must be refused without waiting for
    // the chest to leave the scene. One payment gives 200 coins and one point of experience.
    look->TakeChest();
    look->TakeChest();
    look->TakeWeed(); // the chest is no seaweed
    EXPECT_EQ(coins(), 200);
    EXPECT_EQ(exp(), 1);
    world.frames(1);
    EXPECT_EQ(world.engine().find("Thing"), nullptr);
    EXPECT_FALSE(shown("Chest"));

    // The scene's Weed is inactive, untagged and without a collider, so the copy needs all three
    // before the ray can find it. Its centre at z = 2.6 puts the front face at 2.1, just as
    // place() does for a distance of 2. The quaternion is the identity, with w first.
    GameObject& weed = *world.engine().instantiate(world.object("Weed"), Vec3(0, 0, 2.6f), Quat(1, 0, 0, 0));
    weed.setActive(true);
    weed.setTag("Seaweed");
    weed.addComponent<physics::BoxCollider>().setSize({1, 1, 1});
    pass();
    ASSERT_TRUE(shown("Weed"));
    look->TakeWeed();
    look->TakeWeed();
    // Two presses but one seaweed in its counter, slot 12. The experience rises from the chest's 1
    // to 2.
    EXPECT_EQ(game::BackpackSystem::Instance->backpack.countRes[12], 1);
    EXPECT_EQ(exp(), 2);
}

TEST_F(RaycastItemsTest, EatingOnlyEverRemovesABanana) {
    place("Banana", 2);
    pass();
    look->Eat();
    EXPECT_FLOAT_EQ(vitals().healthSlider->fillAmount(), 0.6f);
    EXPECT_FLOAT_EQ(vitals().hungerSlider->fillAmount(), 0.8f);
    EXPECT_EQ(exp(), 1);
    world.frames(1);
    EXPECT_EQ(world.engine().find("Thing"), nullptr);
    EXPECT_FALSE(shown("Eat"));
    // The view turned to the door before the press: nothing is eaten or destroyed.
    world.object("Player/Camera").transform().setPosition({0, 0, 25});
    look->Eat();
    world.frames(1);
    EXPECT_NE(world.engine().find("Door(Clone)"), nullptr);
    EXPECT_EQ(exp(), 1);
}

TEST_F(RaycastItemsTest, ADoorOpensAndClosesOneTurnAtATime) {
    // The near plane is now at 28.1 and the door's face at 29.9, so the door is 1.8 units away and
    // within reach.
    world.object("Player/Camera").transform().setPosition({0, 0, 28});
    auto* collider = world.object("Door(Clone)").getComponent<physics::Collider>();
    Transform& leaf = world.object("Door(Clone)/Leaf").transform();
    pass();
    EXPECT_TRUE(shown("Door"));
    look->OpenDoor();
    EXPECT_TRUE(collider->isTrigger()) << "passable from the start of the turn";
    // A turn takes about a second. This stops in the middle of it, and the wait of 0.6 s further
    // down goes past its end.
    world.seconds(0.5f);
    EXPECT_FALSE(look->canOpenDoor());
    look->OpenDoor(); // mid-turn: ignored
    EXPECT_TRUE(collider->isTrigger());
    world.seconds(0.6f);
    EXPECT_TRUE(look->canOpenDoor());
    // 270 degrees is a quarter turn in the negative direction, as the angle is read in the range
    // from 0 to 360.
    EXPECT_NEAR(eulerFromQuat(leaf.localRotation()).y, 270, 1.0f);
    pass();
    EXPECT_TRUE(shown("Close"));
    EXPECT_FALSE(shown("Door"));
    // The same call closes an open door. The collider is solid again only after the turn.
    look->OpenDoor();
    world.seconds(1.1f);
    EXPECT_FALSE(collider->isTrigger());
    // The total angle from the identity, in radians, so a leftover turn about another axis would
    // show as well; 0.02 is a little over one degree.
    EXPECT_NEAR(glm::angle(leaf.localRotation()), 0, 0.02f);
}

TEST_F(RaycastItemsTest, ADoorDestroyedMidTurnLeavesNoLockAndOtherObjectsAreLeftAlone) {
    world.object("Player/Camera").transform().setPosition({0, 0, 28});
    look->OpenDoor();
    world.frames(3);
    // The turn has barely begun, so its normal end never comes. If only a finished turn released
    // the lock, no other door could be opened afterwards.
    world.engine().destroy(world.object("Door(Clone)"));
    world.frames(2);
    EXPECT_TRUE(look->canOpenDoor());
    place("Workbench", 2);
    world.object("Player/Camera").transform().setPosition({0, 0, 0});
    // With a workbench in view no turn may start, so the lock must stay free.
    look->OpenDoor();
    EXPECT_TRUE(look->canOpenDoor());
}

TEST_F(RaycastItemsTest, OpenCraftShowsItsPanelAndHidesTheCraftButtons) {
    place("Workbench", 2);
    pass();
    // No pass follows the call, so the craft buttons must be hidden by OpenCraft itself and not by
    // the next look-at check.
    look->OpenCraft(&world.object("UI/Panel"));
    EXPECT_TRUE(shown("Panel"));
    EXPECT_FALSE(shown("Work"));
    EXPECT_FALSE(shown("Fur"));
}

} // namespace
