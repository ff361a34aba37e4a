/*
 * Runs PlayerAttack in a small scene built as JSON and checks hits on blocks and creatures, weapon
 * choice, fishing, the flare gun and sounds. Tests act through the component's methods or a
 * scripted Fire1 button, let the world run for some frames or seconds, then read the block
 * counter, the bar, the backpack, the animator's triggers or the recorded sounds. Time matters: a
 * hit counts only when the half-second gate is open, and the block counter refills two seconds
 * after the last counted hit. The last test uses the player template and a touch instead of the
 * fixture's scene.
 */
#include "combat/player_attack.h"

#include "app/register_types.h"
#include "combat/enemy_ai.h"
#include "combat/first_person_controller.h"
#include "combat/register_types.h"
#include "combat/shark_ai.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"
#include "progression/experience_controller.h"
#include "progression/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using game::PlayerAttack;

// The player on a floor, looking along +z at block A (stone) 2 units ahead; block B (coal) waits
// aside, a trigger volume stands between the eye and the blocks, and "Odd" objects carry a tag
// without the component it promises.
std::string handScene(const std::string& extra = {}) {
    // Entry 0 of the pictures is the bare hand, so weapon i has picture i + 1: weapon 7 shows
    // entry 8, sprites/weapon7.
    std::string weapons, weaponRefs, pictures = R"("sprites/hand")";
    // Nine weapons, 0 to 8, all inactive at the start. The comma goes before every entry but the
    // first, to keep the lists valid JSON.
    for (int i = 0; i < 9; ++i) {
        const std::string n = std::to_string(i);
        weapons += std::string(i ? "," : "") + R"({"name": "W)" + n + R"(", "active": false})";
        weaponRefs += std::string(i ? "," : "") + R"("Player/Camera/Hands/Arm/W)" + n + R"(")";
        pictures += R"(, "sprites/weapon)" + n + R"(")";
    }
    // The eye is at 1 + 0.8 = 1.8, the height at which the targets stand. The spare ones wait at
    // least 20 units aside until lookAt brings one to x = 0, z = 2.5.
    return R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
  {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
    {"type": "CharacterController", "fields": {"radius": 0.4, "height": 1.8}},
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "FirstPersonController"}],
   "children": [{"name": "Camera", "tag": "MainCamera", "position": [0, 0.8, 0], "components": [
      {"type": "Camera"},
      {"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "BackpackSystem", "fields": {"backpack": {"countRes": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]}}},
      {"type": "PlayerAttack", "fields": {
        "healthSlider": "Canvas/BlockBar:Image", "curWeapon": "Canvas/Weapon:Image",
        "weapons": [)" +
           weaponRefs + R"(], "spriteWeapons": [)" + pictures + R"(],
        "_audio": ["sounds/click"], "hitSource": "Player/Camera/Hit:AudioSource",
        "hitClip": ["sounds/swing", "sounds/impact"], "fpsCtrl": "Player:FirstPersonController"}}],
     "children": [
      {"name": "Hands", "children": [{"name": "Arm", "components": [{"type": "Animator"}], "children": [)" +
           weapons + R"(]}]},
      {"name": "Hit", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "ExperienceController"}], "children": [
    {"name": "BlockBar", "active": false, "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Weapon", "components": [{"type": "Image", "fields": {"sprite": "sprites/hand"}}]}]},
  {"name": "Mist", "position": [0, 1.8, 1], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [3, 3, 0.2]}}]},
  {"name": "BlockA", "tag": "Block", "position": [0, 1.8, 2.5], "components": [
    {"type": "BoxCollider"}, {"type": "Item", "fields": {"itemType": "STONE"}}]},
  {"name": "BlockB", "tag": "Block", "position": [20, 1.8, 2.5], "components": [
    {"type": "BoxCollider"}, {"type": "Item", "fields": {"itemType": "COAL"}}]},
  {"name": "OddBlock", "tag": "Block", "position": [-20, 1.8, 2.5], "components": [{"type": "BoxCollider"}]},
  {"name": "OddShark", "tag": "Enemy", "position": [-30, 1.8, 2.5], "components": [{"type": "BoxCollider"}]},
  {"name": "OddAnimal", "tag": "Animal", "position": [-40, 1.8, 2.5], "components": [{"type": "BoxCollider"}]},
  {"name": "Shark", "tag": "Enemy", "position": [-50, 1.8, 2.5], "components": [
    {"type": "BoxCollider"}, {"type": "SharkAI", "fields": {"maxHealth": 100, "speed": 0}}]},
  {"name": "Boar", "tag": "Animal", "position": [-60, 1.8, 2.5], "components": [
    {"type": "BoxCollider"}, {"type": "EnemyAI", "fields": {"maxHealth": 100}}]},
  {"name": "Gun", "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "flaregun", "fields": {"flareBullet": "templates/Flare:Rigidbody", "barrelEnd": "Gun/Barrel:Transform",
      "flareShotSound": "sounds/flare-shot"}}],
   "children": [{"name": "Barrel", "position": [0, 50, 0]}]})" +
           extra + "]}";
}

constexpr auto kStone = game::ItemType::STONE;
constexpr auto kCoal = game::ItemType::COAL;
constexpr auto kFish = game::ItemType::FISH;

// Loads the hand scene afresh for each test and offers short ways to the parts that the tests
// read. Accessors such as hand() and bar() look their object up on each call and dereference the
// component, so they need a scene that has both.
class PlayerAttackTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerCombatTypes();
        game::registerProgressionTypes();
        ASSERT_TRUE(world.load(handScene()));
        world.seconds(1); // the hit gate is shut for the first half second of a game
        sounds().clear();
    }
    PlayerAttack& hand() { return *world.object("Player/Camera").getComponent<PlayerAttack>(); }
    ui::Image& bar() { return *world.object("Canvas/BlockBar").getComponent<ui::Image>(); }
    bool barShown() { return world.object("Canvas/BlockBar").activeSelf(); }
    // counterOf is dereferenced, so it must have a counter for this kind; its value is the index
    // into countRes.
    int counter(game::ItemType kind) {
        return game::BackpackSystem::Instance.get()->backpack.countRes[size_t(*game::counterOf(kind))];
    }
    render::Animator& arm() { return *world.object("Player/Camera/Hands/Arm").getComponent<render::Animator>(); }
    input::InputSystem& in() { return world.engine().system<input::InputSystem>(); }
    game::FirstPersonController& body() { return *world.object("Player").getComponent<game::FirstPersonController>(); }
    audio::RecordingBackend& sounds() { return *world.engine().system<audio::AudioSystem>().recording(); }
    /// Moves `name` to the spot in front of the eye and the object there out of the way.
    void lookAt(const std::string& name) {
        // The spot is recognised by exact comparison, which works because 2.5 and 0 have exact
        // float values. The wanted object is moved aside too if it already stands there, and comes
        // back below. The result of find is checked, since a broken block is gone.
        for (const char* other : {"BlockA", "BlockB", "OddBlock", "OddShark", "OddAnimal", "Shark", "Boar"})
            if (GameObject* o = world.engine().find(other);
                o && o->transform().position().z == 2.5f && o->transform().position().x == 0)
                o->transform().setPosition(Vec3(60, 1.8f, 2.5f));
        world.object(name).transform().setPosition(Vec3(0, 1.8f, 2.5f));
    }
    /// One swing, then time for the hit gate (0.5 s) to pass.
    void swing() {
        hand().Attack();
        // 0.6 s also covers the quarter of a second by which the hit's sound follows the swing, so
        // a test can look at the sounds right after this call.
        world.seconds(0.6f);
    }
    /// Which weapon models are shown.
    std::vector<int> shownModels() {
        std::vector<int> shown;
        for (int i = 0; i < 9; ++i)
            if (world.object("Player/Camera/Hands/Arm/W" + std::to_string(i)).activeSelf()) shown.push_back(i);
        return shown;
    }
    std::string picture() {
        const auto& sprite = world.object("Canvas/Weapon").getComponent<ui::Image>()->sprite;
        return sprite ? sprite->name : std::string();
    }
    void press() {
        in().scriptButton("Fire1", input::InputSystem::ScriptButton::Press);
        // The frame lets the components see the press before the caller checks its effect.
        world.frames(1);
    }
    testing_support::TestWorld world;
};

TEST_F(PlayerAttackTest, TheBareHandBreaksAFullBlockOnTheSixthCountedHit) {
    // Each hit takes 0.167 off the bar: 1 - 3 × 0.167 = 0.499. The tolerance of 1e-4 tells this
    // from exact sixths, where the third value would be 0.5.
    const float bars[] = {0.833f, 0.666f, 0.499f, 0.332f, 0.165f};
    for (int hit = 1; hit <= 5; ++hit) {
        SCOPED_TRACE(hit);
        swing();
        EXPECT_FLOAT_EQ(hand().healthEnemy, 6.0f - float(hit));
        EXPECT_NEAR(bar().fillAmount(), bars[hit - 1], 1e-4);
        EXPECT_TRUE(barShown());
    }
    EXPECT_EQ(counter(kStone), 0);
    swing();
    EXPECT_EQ(world.engine().find("BlockA"), nullptr);
    EXPECT_EQ(counter(kStone), 1);
    EXPECT_EQ(game::ExperienceController::Instance.get()->curExp(), 1);
    // After the break, _item holds the kind of the broken block, while the counter and the bar are
    // full again for the next one.
    EXPECT_EQ(hand()._item, game::ItemType::STONE);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(hand().healthEnemy, 6);
    EXPECT_EQ(bar().fillAmount(), 1);
}

TEST_F(PlayerAttackTest, EachToolBreaksAFullBlockInItsNumberOfHits) {
    struct Case {
        const char* tool;
        float damage;
        int num;
        int hits;
    };
    // The numbers fit a hit that takes 1 + damage from a counter of 6: 6 / 1 = 6 hits, 6 / 1.5 =
    // 4, 6 / 2 = 3 and 6 / 3 = 2. The bare hand has to come first, as the loop chooses weapons but
    // never drops one.
    const Case cases[] = {{"bare hand", 0, -1, 6}, {"S_AXE", 0.5f, 0, 4}, {"W_PICK", 0.5f, 3, 4},
                          {"M_AXE", 1, 1, 3},      {"M_PICK", 1, 4, 3},   {"D_AXE", 2, 2, 2}};
    // Numbers the blocks and is also the coal expected so far, which grows by one with each case.
    int broken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::string name = "Block" + std::to_string(broken);
        GameObject& block = world.engine().createObject(name);
        block.setTag("Block");
        block.transform().setPosition(Vec3(0, 1.8f, 2.5f));
        block.addComponent<physics::BoxCollider>();
        block.addComponent<game::Item>().itemType = game::ItemType::COAL;
        world.frames(1);
        if (c.num >= 0) hand().ChoiceWeapon(c.damage, c.num);
        world.object("BlockA").transform().setPosition(Vec3(60, 0, 0));
        // One hit fewer than needed must leave the block standing; the swing after the check
        // breaks it.
        for (int hit = 1; hit < c.hits; ++hit)
            swing();
        EXPECT_NE(world.engine().find(name), nullptr);
        swing();
        EXPECT_EQ(world.engine().find(name), nullptr);
        EXPECT_EQ(counter(kCoal), ++broken);
    }
}

TEST_F(PlayerAttackTest, TheCounterBelongsToTheHandAndRefillsTwoSecondsAfterTheLastCountedHit) {
    // Two hits on A, then B within 2 s: B starts with the 4 that A left.
    swing();
    swing();
    lookAt("BlockB");
    // 4 are left after two hits on A: three more leave 1, and the fourth breaks B.
    for (int hit = 1; hit <= 3; ++hit)
        swing();
    EXPECT_NE(world.engine().find("BlockB"), nullptr);
    swing();
    EXPECT_EQ(world.engine().find("BlockB"), nullptr);
    EXPECT_EQ(counter(kCoal), 1);
    EXPECT_EQ(counter(kStone), 0);

    // Two hits on A, a pause of more than 2 s: the bar goes and the next hit starts from 6.
    lookAt("BlockA");
    swing();
    swing();
    EXPECT_TRUE(barShown());
    world.seconds(1.3f); // 1.9 s after the last hit
    EXPECT_TRUE(barShown());
    world.seconds(0.2f);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(hand().healthEnemy, 6);
    swing();
    EXPECT_EQ(hand().healthEnemy, 5);
}

TEST_F(PlayerAttackTest, AHitSoonerThanHalfASecondAfterTheLastIsNotCountedButMovesTheGate) {
    // Called directly, without a swing, so the time between hits is set by the test alone.
    hand().RegisterHit(0);
    world.seconds(0.3f);
    hand().RegisterHit(0); // too soon: ignored
    world.seconds(0.3f);
    hand().RegisterHit(0); // 0.3 s after the ignored one: still too soon
    EXPECT_EQ(hand().healthEnemy, 5);
    // A pause longer than the gate, measured from the last ignored hit, so the next one counts.
    world.seconds(0.55f);
    hand().RegisterHit(0);
    EXPECT_EQ(hand().healthEnemy, 4);
}

TEST_F(PlayerAttackTest, HoldingFireSwingsEveryPointSevenSevenSecondsWithTheSoundAQuarterSecondLater) {
    // Down holds the button until Up, unlike the single Press. In 2 s the swings fall at about 0,
    // 0.77 and 1.54 s; a fourth would come at 2.31 s, after the release.
    in().scriptButton("Fire1", input::InputSystem::ScriptButton::Down);
    world.seconds(2);
    in().scriptButton("Fire1", input::InputSystem::ScriptButton::Up);
    world.seconds(1);
    const auto swings = arm().firedTriggers();
    ASSERT_EQ(swings.size(), 3u);
    // A swing comes in the first frame after each 1 / 1.3 s: at 60 frames a second, up to a frame late.
    for (size_t i = 0; i < swings.size(); ++i) {
        EXPECT_EQ(swings[i].name, "Attack");
        const float late = swings[i].time - swings[0].time - 0.769f * float(i);
        EXPECT_GE(late, -1e-4f);
        // The allowance grows by a frame with each swing: none for the first, 2/60 s for the
        // third.
        EXPECT_LE(late, float(i) / 60 + 1e-4f);
    }
    // Each swing hits block A: the impact clip, a quarter of a second after the swing.
    const auto plays = sounds().playsOf("Player/Camera/Hit");
    ASSERT_EQ(plays.size(), 3u);
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].clip, "sounds/impact");
        EXPECT_NEAR(plays[i].time - swings[i].time, 0.25f, 1.5f / 60);
    }
    // Three hits from 6, read about 1.4 s after the last one, before the 2 s refill.
    EXPECT_EQ(hand().healthEnemy, 3);
}

TEST_F(PlayerAttackTest, ATaggedObjectWithoutItsComponentIsAMiss) {
    for (const char* odd : {"OddBlock", "OddShark", "OddAnimal"}) {
        SCOPED_TRACE(odd);
        lookAt(odd);
        sounds().clear();
        swing();
        // A miss leaves the counter and the bar alone and plays the swing clip instead of the
        // impact.
        EXPECT_EQ(hand().healthEnemy, 6);
        EXPECT_FALSE(barShown());
        ASSERT_EQ(sounds().playsOf("Player/Camera/Hit").size(), 1u);
        EXPECT_EQ(sounds().playsOf("Player/Camera/Hit")[0].clip, "sounds/swing");
        EXPECT_NE(world.engine().find(odd), nullptr);
    }
}

TEST_F(PlayerAttackTest, TheSwingLooksPastTheHandsOwnColliderAndLeavesItAsItWas) {
    // A collider on the hand's object, across the view: the swing still reaches block A behind it.
    auto& own = world.object("Player/Camera").addComponent<physics::SphereCollider>();
    // The sphere reaches from 0.5 to 1.5 units ahead of the eye, short of the block's face at 2,
    // so it would stop the swing if it were not skipped.
    own.setCenter(Vec3(0, 0, 1));
    own.setRadius(0.5f);
    world.frames(1);
    swing();
    EXPECT_EQ(hand().healthEnemy, 5);
    // Whatever the swing does to look past it, the collider must be on again when the swing is
    // over.
    EXPECT_TRUE(own.enabled());
    // One that was off stays off.
    own.setEnabled(false);
    swing();
    EXPECT_EQ(hand().healthEnemy, 4);
    EXPECT_FALSE(own.enabled());
}

TEST_F(PlayerAttackTest, ASwingHurtsASharkOrAnAnimalByTheToolsDamageAndLeavesTheBlockCounter) {
    struct Case {
        const char* target;
        float damage;
        int num;
        float health; ///< after the hit, from 100
    };
    // The rows share one shark and one boar, so health carries over and the order matters. The
    // loss fits 10 × (1 + damage): the shark goes from 100 to 80 and 70, the boar from 100 to 70
    // and, with damage 0.5, to 55.
    const Case cases[] = {{"Shark", 1, 4, 80}, {"Shark", 0, -1, 70}, {"Boar", 2, 2, 70}, {"Boar", 0.5f, 0, 55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " with weapon " + std::to_string(c.num));
        lookAt(c.target);
        // ChoiceWeapon ignores -1, so the bare hand is reached by dropping the weapon held.
        if (c.num >= 0)
            hand().ChoiceWeapon(c.damage, c.num);
        else
            hand().DropWeapon(hand().numWeapon);
        sounds().clear();
        swing();
        GameObject& target = world.object(c.target);
        const float health = target.getComponent<game::SharkAI>() ? target.getComponent<game::SharkAI>()->curHealth()
                                                                  : target.getComponent<game::EnemyAI>()->curHealth();
        EXPECT_FLOAT_EQ(health, c.health);
        EXPECT_EQ(hand().healthEnemy, 6);
        EXPECT_FALSE(barShown());
        ASSERT_EQ(sounds().playsOf("Player/Camera/Hit").size(), 1u);
        EXPECT_EQ(sounds().playsOf("Player/Camera/Hit")[0].clip, "sounds/impact");
    }
}

TEST_F(PlayerAttackTest, ChoosingAndDroppingKeepTheModelThePictureAndTheModeTogether) {
    EXPECT_EQ(hand().numWeapon, -1);
    EXPECT_TRUE(shownModels().empty());
    hand().ChoiceWeapon(-1, 8);
    EXPECT_TRUE(hand().inFlareMode());
    hand().ChoiceWeapon(-1, 7); // the rod right after the flare gun fishes
    EXPECT_TRUE(hand().inFishingMode());
    EXPECT_FALSE(hand().inFlareMode());
    EXPECT_EQ(shownModels(), std::vector<int>{7});
    EXPECT_EQ(picture(), "sprites/weapon7");

    hand().ChoiceWeapon(2, 2);
    EXPECT_TRUE(hand().inSwingMode());
    EXPECT_EQ(hand().damageWeapon, 2);
    // Numbers without a model and a picture are ignored.
    for (int num : {-1, 9, 42}) {
        // Damage 5 differs from the 2 in hand, so a wrongly accepted number would show in
        // damageWeapon.
        hand().ChoiceWeapon(5, num);
        hand().DropWeapon(num);
    }
    EXPECT_EQ(hand().numWeapon, 2);
    EXPECT_EQ(hand().damageWeapon, 2);
    // Dropping another weapon than the held one leaves the hand as it is.
    hand().DropWeapon(4);
    EXPECT_EQ(hand().numWeapon, 2);
    EXPECT_EQ(shownModels(), std::vector<int>{2});
    EXPECT_EQ(picture(), "sprites/weapon2");
    // Dropping the held one gives the bare hand.
    hand().DropWeapon(2);
    EXPECT_EQ(hand().numWeapon, -1);
    EXPECT_EQ(hand().damageWeapon, 0);
    EXPECT_TRUE(shownModels().empty());
    EXPECT_EQ(picture(), "sprites/hand");
    EXPECT_TRUE(hand().inSwingMode());
}

TEST_F(PlayerAttackTest, TheHookTakesTheHandForAThrowAndGivesTheWeaponBack) {
    // The hook shows as model 6, in place of the weapon's model and not beside it.
    hand().ShowHook();
    EXPECT_EQ(shownModels(), std::vector<int>{6});
    // With a bare hand there is no weapon to give back, so no model is left showing.
    hand().HideHook();
    EXPECT_TRUE(shownModels().empty());
    hand().ChoiceWeapon(1, 4);
    hand().ShowHook();
    EXPECT_EQ(shownModels(), std::vector<int>{6});
    hand().HideHook();
    EXPECT_EQ(shownModels(), std::vector<int>{4});
}

TEST_F(PlayerAttackTest, ACastFreezesThePlayerForItsLengthAndLandsAFishOnlyOverTheFishingWater) {
    hand().ChoiceWeapon(-1, 7);
    // Nothing on layer 4 ahead: casts never give a fish.
    for (int cast = 0; cast < 6; ++cast) {
        press();
        EXPECT_TRUE(body().isFishing);
        EXPECT_FALSE(hand().castReady());
        // The waits of 2 and 2.3 s outlast one cast together, so the next one starts with the hand
        // ready.
        world.seconds(2);
        press(); // a press during the cast does nothing
        world.seconds(2.3f);
        EXPECT_FALSE(body().isFishing);
        EXPECT_TRUE(hand().castReady());
    }
    // Six triggers for twelve presses show that a press in mid-cast starts nothing.
    EXPECT_EQ(arm().triggerCount("Throw"), 6);
    EXPECT_EQ(counter(kFish), 0);

    // Fishing water on layer 4 ahead, behind block A: about half of the casts land one.
    GameObject& water = world.engine().createObject("Water");
    water.setLayer(4);
    water.transform().setPosition(Vec3(0, 1.8f, 20));
    auto& box = water.addComponent<physics::BoxCollider>();
    box.setSize(Vec3(20, 4, 1));
    // A trigger volume, which the cast has to find all the same, although a swing passes through
    // the one called Mist.
    box.setTrigger(true);
    constexpr int kCasts = 40;
    for (int cast = 0; cast < kCasts; ++cast) {
        press();
        world.seconds(4.3f);
    }
    // About 20 of 40 are expected, with a spread of some 3.2 at even odds, so the limits of 10 and
    // 30 lie about three spreads away.
    EXPECT_GT(counter(kFish), kCasts / 4);
    EXPECT_LT(counter(kFish), kCasts * 3 / 4);
}

TEST_F(PlayerAttackTest, TheFlareGunIgnoresPressesForThreeSecondsAfterAShot) {
    // Each shot plays one sound on the gun's own source, so counting plays counts shots.
    auto shots = [&] { return sounds().playsOf("Gun").size(); };
    hand().ChoiceWeapon(-1, 8);
    press();
    EXPECT_EQ(shots(), 1u);
    EXPECT_FALSE(hand().flareReady());
    // The second press comes about 2.9 s after the first and is lost. It does not restart the
    // wait, as the gun is ready 0.2 s later.
    world.seconds(2.9f);
    press();
    EXPECT_EQ(shots(), 1u);
    world.seconds(0.2f);
    EXPECT_TRUE(hand().flareReady());
    press();
    EXPECT_EQ(shots(), 2u);
    // Holding the trigger fires once: only a press counts.
    world.seconds(3.1f);
    in().scriptButton("Fire1", input::InputSystem::ScriptButton::Down);
    // Longer than the reload, so a gun that kept firing while held would shoot twice.
    world.seconds(4);
    EXPECT_EQ(shots(), 3u);
}

TEST_F(PlayerAttackTest, AHandThatStopsMidCastOrMidReloadGivesThePlayerAndTheGunBack) {
    struct Case {
        const char* how;
        bool deactivate;
    };
    for (const Case c : {Case{"component disabled", false}, Case{"player deactivated", true}}) {
        SCOPED_TRACE(c.how);
        // Switches the hand off for a frame and on again, either alone or with the whole player,
        // and so ends a cast or a reload by two routes.
        auto stop = [&] {
            if (c.deactivate)
                world.object("Player").setActive(false);
            else
                hand().setEnabled(false);
            world.frames(1);
            if (c.deactivate)
                world.object("Player").setActive(true);
            else
                hand().setEnabled(true);
            world.frames(1);
        };
        hand().ChoiceWeapon(-1, 7);
        press();
        ASSERT_TRUE(body().isFishing);
        stop();
        EXPECT_FALSE(body().isFishing);
        // Only a few frames after the press a full cast would still be running, so the stop itself
        // must have ended it.
        EXPECT_TRUE(hand().castReady());

        hand().ChoiceWeapon(-1, 8);
        press();
        ASSERT_FALSE(hand().flareReady());
        stop();
        EXPECT_TRUE(hand().flareReady());
    }
}

TEST_F(PlayerAttackTest, PlaySoundPlaysItsClipOnceOnTheHandsOwnSource) {
    // _audio holds a single clip, so 0 is the one valid index and the other two calls play
    // nothing.
    hand().PlaySound(0);
    hand().PlaySound(1); // no such clip
    hand().PlaySound(-1);
    world.frames(1);
    const auto plays = sounds().playsOf("Player/Camera");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "sounds/click");
    EXPECT_TRUE(plays[0].oneShot);
}

TEST(PlayerAttackOnThePlayer, HoldingTheToolPictureSwingsTheHandAndBreaksTheBlockAhead) {
    app::registerAllTypes();
    testing_support::TestWorld world;
    // The shipped player on a floor, a stone block 1.5 units ahead of its eye.
    ASSERT_TRUE(world.load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
      {"name": "Stone", "tag": "Block", "position": [0, 1.85, 1.5], "components": [
        {"type": "BoxCollider"}, {"type": "Item", "fields": {"itemType": "STONE"}}]},
      {"template": "templates/Player", "name": "Player", "position": [0, 0.95, 0]}]})"));
    // The hit gate is shut at the start of a game, so an earlier touch could lose its first hit.
    world.seconds(1);
    auto& in = world.engine().system<input::InputSystem>();
    // The picture sits 24 px from the right and 100 px up, 100 px wide, on the 1280 × 720 reference.
    ASSERT_TRUE(in.beginTouch(0, {1280 - 190 - 50, 24 + 50}).ok()); // the middle of the tool picture
    // Swings start every 0.77 s, so the sixth, which breaks a full block, starts at about 5 × 0.77
    // = 3.85 s and the next would come at 4.6 s.
    world.seconds(4.2f);
    ASSERT_TRUE(in.endTouch(0).ok());
    world.frames(1);
    EXPECT_EQ(world.engine().find("Stone"), nullptr);
    EXPECT_EQ(game::BackpackSystem::Instance.get()->backpack.countRes[size_t(*game::counterOf(kStone))], 1);
    EXPECT_GE(world.object("Player/Camera/Hands/Arm").getComponent<render::Animator>()->triggerCount("Attack"), 6);
}

} // namespace
