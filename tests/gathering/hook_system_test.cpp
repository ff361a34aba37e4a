/*
 * Plays whole hook throws in the shared scene, from the press to the weapon's return. The tests
 * call ThrowHook, step simulated time in frames of kDt, and read the results from the scene
 * objects, the backpack counters and the queued notices. A throw has about 0.15 s of wind-up, 2 s
 * of flight and 0.3 s of cool-down, and the waits below are chosen to land inside or just past
 * these phases. While a crate is carried it is a child of the hook, so its path begins with
 * "Hook/".
 */
#include "gathering_scene.h"

#include "combat/player_attack.h"
#include "gathering/box_air.h"
#include "gathering/line_script.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "platform/render/line_renderer.h"

#include <gtest/gtest.h>

namespace {

using game::ItemType;
using gathering_test::crateObject;
using gathering_test::GatheringScene;
using gathering_test::kDt;
using platform::Vec3;

// Reads the renderer's enabled flag, not the object's active state; the scene loads the renderer
// disabled, so this is false before a throw.
bool ropeShown(GatheringScene& s) {
    return s.world.object("Rope").getComponent<platform::render::LineRenderer>()->enabled();
}

TEST(HookSystem, AnEmptyThrowFliesASecondComesBackInASecondAndHandsTheWeaponBackAfterAThird) {
    GatheringScene s;
    game::HookSystem& hook = s.hook();
    hook.ThrowHook();
    EXPECT_TRUE(hook.isSelected);
    s.frames(1);
    hook.ThrowHook(); // inside the wind-up: starts nothing

    // A negative time means the event has not been seen yet, so each is recorded once. ropeOff
    // also waits for the launch, because the rope is hidden during the wind-up as well and would
    // otherwise be recorded at once.
    float launched = -1, ropeOff = -1, weaponBack = -1, farthest = 0;
    // One frame has already run since the first press, so the start is moved back by that frame to
    // measure from the press.
    const float start = s.engine().time() - kDt;
    while (s.engine().time() < start + 4) {
        s.frames(1);
        const float t = s.engine().time() - start;
        if (launched < 0 && hook.isThrow) launched = t;
        if (launched >= 0 && ropeOff < 0 && !ropeShown(s)) ropeOff = t;
        if (weaponBack < 0 && !hook.isSelected) weaponBack = t;
        farthest = std::max(farthest, s.world.object("Hook").transform().position().z);
        if (launched >= 0 && ropeOff < 0) {
            // The rope's ends follow the hand and the hook.
            EXPECT_EQ(s.world.object("Rope/End").transform().position(), s.world.object("Hook").transform().position());
        }
    }
    EXPECT_NEAR(launched, 0.15f, 2 * kDt);
    EXPECT_NEAR(ropeOff - launched, 2.0f, 3 * kDt);
    EXPECT_NEAR(weaponBack - ropeOff, 0.3f, 2 * kDt);
    // The hand point is at z = 0.5, so 4 units out is about z = 4.5; the bound leaves 0.1 for the
    // frame steps.
    EXPECT_GT(farthest, 4.4f); // 8 units a second at first, slowing to none ahead: 4 units out
    EXPECT_FALSE(s.world.object("Hook").activeSelf());
    EXPECT_FALSE(hook.throwing());
    // Two presses but one trigger: the press during the wind-up must not restart the animation
    // either.
    EXPECT_EQ(s.world.object("Camera/Hand").getComponent<platform::render::Animator>()->triggerCount("Attack"), 1);

    hook.ThrowHook(); // the next throw works
    EXPECT_TRUE(hook.throwing());
}

TEST(HookSystem, TheHandHoldsTheHookModelForTheThrowAndTheFlyingHookShowsOnlyWhileItIsOut) {
    // Builds the JSON for seven weapon models, W0 to W6, all inactive. The picture list starts
    // with one entry and gains seven in the loop, so it is one longer than the weapon list.
    std::string models, pictures = R"("sprites/hand")";
    for (int i = 0; i < 7; ++i) {
        models += std::string(i ? ", " : "") + R"({"name": "W)" + std::to_string(i) + R"(", "active": false})";
        pictures += R"(, "sprites/hand")";
    }
    std::string weapons;
    for (int i = 0; i < 7; ++i)
        weapons += std::string(i ? ", " : "") + "\"Arms/W" + std::to_string(i) + "\"";
    GatheringScene s(R"({"name": "Arms", "components": [{"type": "PlayerAttack", "fields": {"weapons": [)" + weapons +
                     R"(], "spriteWeapons": [)" + pictures + R"(]}}], "children": [)" + models + "]}");
    auto* hand = s.world.object("Arms").getComponent<game::PlayerAttack>();
    hand->ChoiceWeapon(1, 2);
    // The shared scene leaves this reference out of the HookSystem's fields, so it is set by hand
    // before the throw.
    s.hook().pAttack = hand;
    auto shown = [&](const char* name) { return s.world.object(std::string("Arms/") + name).activeSelf(); };

    s.hook().ThrowHook();
    EXPECT_TRUE(shown("W6"));
    EXPECT_FALSE(shown("W2"));
    EXPECT_FALSE(s.world.object("Hook").activeSelf()); // resting in the hand during the wind-up
    s.world.seconds(0.5f, kDt);
    EXPECT_TRUE(s.world.object("Hook").activeSelf());
    // This makes 2.3 s since the press: past the hook's return at about 2.15 s but before the
    // cool-down ends at about 2.45 s. The next wait, to 2.6 s, goes past that end.
    s.world.seconds(1.8f, kDt);
    EXPECT_FALSE(s.world.object("Hook").activeSelf()); // delivered; the cool-down shows the hand's model
    EXPECT_TRUE(shown("W6"));
    s.world.seconds(0.3f, kDt);
    EXPECT_FALSE(shown("W6"));
    EXPECT_TRUE(shown("W2"));
}

TEST(HookSystem, ACrateCaughtInTheFirstFrameRidesOutAndBackAndIsDeliveredEntryByEntryAtTheEnd) {
    // The crate sits where the hook is launched from.
    GatheringScene s(crateObject("Crate", "[0.3, 0, 0.5]"));
    game::BoxItems& crate =
        s.crate("Crate", {{ItemType::WOOD, 1}, {ItemType::STONE, 2}, {ItemType::WOOD, 3}}, /*coins=*/true);
    s.hook().ThrowHook();
    s.world.seconds(0.15f + 2 * kDt, kDt);
    ASSERT_TRUE(crate.isHook);
    EXPECT_EQ(s.world.object("Hook/Crate").transform().localPosition(), Vec3(0));
    // About 2.08 s since the press, just short of the return at 2.15 s. The crate is still riding,
    // so nothing may have been counted yet.
    s.world.seconds(1.9f, kDt);
    EXPECT_EQ(s.counter(ItemType::WOOD), 0);
    EXPECT_TRUE(s.world.object("Hook").transform().position().z > 0.5f);

    // Taken while the crate can still be found by its path; the reference tests false once the
    // object is destroyed.
    platform::Ref<platform::GameObject> caught(s.world.object("Hook/Crate"));
    s.world.seconds(0.2f, kDt);
    EXPECT_FALSE(caught);
    EXPECT_EQ(s.counter(ItemType::WOOD), 4);
    EXPECT_EQ(s.counter(ItemType::STONE), 2);
    // The two WOOD entries add up to 4 in the counter but are announced separately. The mission
    // likewise counts the three entries, not the six items in them.
    EXPECT_EQ(s.notices(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(s.missionZero(), 3);
    EXPECT_EQ(s.coins(), 100);
    EXPECT_EQ(s.experience(), 1);
}

TEST(HookSystem, TakesOneCrateAThrowAndLeavesTheRestUnhooked) {
    // Two crates on the flight path, one 2 units past the other; each is within reach in some frame.
    GatheringScene s(crateObject("Near", "[0.3, 0, 1.5]") + ",\n" + crateObject("Far", "[0.3, 0, 3.5]"));
    s.crate("Near", {{ItemType::METAL, 2}});
    s.crate("Far", {{ItemType::COAL, 5}});
    s.hook().ThrowHook();
    // The hook has flown for about 0.85 s. Slowing evenly from 8 units a second, it has covered 8
    // * 0.85 - 4 * 0.85 * 0.85, about 3.9 units, which puts it near z = 4.4. It has therefore
    // already passed Far at z = 3.5 while holding Near.
    s.world.seconds(1.0f, kDt);
    EXPECT_TRUE(s.engine().find("Hook/Near"));
    EXPECT_TRUE(s.engine().find("Far"));
    EXPECT_FALSE(s.world.object("Far").getComponent<game::BoxItems>()->isHook);
    s.world.seconds(1.5f, kDt);
    EXPECT_EQ(s.counter(ItemType::METAL), 2);
    EXPECT_EQ(s.counter(ItemType::COAL), 0);
    EXPECT_EQ(s.coins(), 0); // no coins in that crate
    EXPECT_EQ(s.experience(), 1);
    EXPECT_TRUE(s.engine().find("Far"));
}

TEST(HookSystem, AHookedAirCrateCarriedThroughThePlayerPaysOnceByItsContact) {
    // A floating air crate (a kinematic trigger); the player's body is just behind the hand point here,
    // so the crate touches it at the end of the pull-back.
    GatheringScene s(R"({"name": "Air", "tag": "BoxAir", "position": [0.3, 0, 2],
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}},
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "BoxItems", "fields": {"isAir": true}}, {"type": "BoxAir"}]})");
    s.world.object("Body").transform().setPosition(Vec3(0.3f, 0, -0.3f));
    s.crate("Air", {{ItemType::SAND, 4}}, false, /*flare=*/true);
    s.hook().ThrowHook();
    s.world.seconds(0.5f, kDt);
    ASSERT_TRUE(s.world.object("Hook/Air").getComponent<game::BoxAir>()->isHook);
    s.world.seconds(2.5f, kDt);
    EXPECT_FALSE(s.engine().find("Hook/Air"));
    // The touch and the end of the pull-back are both occasions to deliver this crate. A count of
    // 4, not 8, and a single point of experience show that it was paid for once.
    EXPECT_EQ(s.counter(ItemType::SAND), 4);
    EXPECT_EQ(s.notices(), (std::vector<std::string>{"4", "1"})); // the flare came by the touch
    EXPECT_EQ(s.experience(), 1);
    EXPECT_FALSE(s.hook().throwing());
}

TEST(HookSystem, DeactivatingTheHookMidThrowLetsTheCrateGoAndTheNextPressThrows) {
    GatheringScene s(crateObject("Crate", "[0.3, 0, 0.5]"));
    s.crate("Crate", {{ItemType::PLANT, 1}});
    s.hook().ThrowHook();
    s.world.seconds(0.5f, kDt);
    ASSERT_TRUE(s.engine().find("Hook/Crate"));
    // Half a second in, the hook is in flight with the crate attached. Only one frame follows
    // before the checks, so the throw has to be undone by the deactivation itself, without the
    // usual cool-down.
    s.world.object("Hooking").setActive(false);
    s.frames(1);
    ASSERT_TRUE(s.engine().find("Crate"));
    EXPECT_FALSE(s.world.object("Crate").getComponent<game::BoxItems>()->isHook);
    EXPECT_FALSE(s.hook().isSelected);
    s.world.object("Hooking").setActive(true);
    s.hook().ThrowHook();
    EXPECT_TRUE(s.hook().throwing());
}

} // namespace
