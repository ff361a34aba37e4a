/*
 * Presses the reward buttons of an `Ads` component by calling its methods, then reads what was
 * granted from the vitals bars, the backpack slots, the coin total and the button's caption.
 * `RewardScene` builds the whole scene and runs its first frame, so a test can press at once. The
 * desktop service's record of calls shows whether an advert was really asked for, which separates
 * live settings from test mode. The later tests follow the rest period of the coins button against
 * the engine's clock.
 */
#include "advert_scene.h"

#include "frontend/ads.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/ui/graphic.h"
#include "progression/register_types.h"
#include "progression/shop_system.h"
#include "survival/player_vitals.h"

#include <functional>
#include <stdexcept>
#include <vector>

using namespace frontend_test;
using game::ItemType;

namespace {

// The player's vitals, a six-slot backpack with the bundles' kinds, the shop and the reward buttons' Ads.
const std::string kRewardObjects = R"(
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Health", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Hunger", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Oxygen", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"name": "Vitals", "components": [{"type": "PlayerVitals", "fields": {
      "healthSlider": "Canvas/Health", "hungerSlider": "Canvas/Hunger", "oxygenSlider": "Canvas/Oxygen",
      "healthFallRate": 1000000, "hungerFallRate": 1000000, "oxyFallRate": 1000000}}]},
    {"name": "Shop", "components": [{"type": "ShopSystem"}]},
    {"name": "Adverts", "components": [{"type": "Ads", "fields": {
      "coinsTxt": "Canvas/Adverts/Coins/Caption", "imgCoin": "Canvas/Adverts/Coins/Coin"}}], "children": [
      {"name": "Coins", "children": [
        {"name": "Caption", "components": [{"type": "Text", "fields": {"text": "+200"}}]},
        {"name": "Coin", "components": [{"type": "Image"}]}]}]}]},
  {"name": "Bag", "components": [{"type": "BackpackSystem", "fields": {
    "backpack": {"items": [null, null, null, null, null, null], "count": [0, 0, 0, 0, 0, 0],
      "itemsOriginal": ["Kinds/Wood:Item", "Kinds/Stone:Item", "Kinds/Fish:Item", "Kinds/Soup:Item",
                        "Kinds/Axe:Item", "Kinds/Pick:Item"]},
    "backpackImgs": ["Bag/S0:Image", "Bag/S1:Image", "Bag/S2:Image", "Bag/S3:Image", "Bag/S4:Image", "Bag/S5:Image"]}}],
   "children": [{"name": "S0", "components": [{"type": "Image"}]}, {"name": "S1", "components": [{"type": "Image"}]},
                {"name": "S2", "components": [{"type": "Image"}]}, {"name": "S3", "components": [{"type": "Image"}]},
                {"name": "S4", "components": [{"type": "Image"}]}, {"name": "S5", "components": [{"type": "Image"}]}]},
  {"name": "Kinds", "active": false, "children": [
    {"name": "Wood", "components": [{"type": "Item", "fields": {"itemType": "WOOD"}}]},
    {"name": "Stone", "components": [{"type": "Item", "fields": {"itemType": "STONE"}}]},
    {"name": "Fish", "components": [{"type": "Item", "fields": {"itemType": "FISH"}}]},
    {"name": "Soup", "components": [{"type": "Item", "fields": {"itemType": "FISH_SOUP"}}]},
    {"name": "Axe", "components": [{"type": "Item", "fields": {"itemType": "S_AXE"}}]},
    {"name": "Pick", "components": [{"type": "Item", "fields": {"itemType": "M_PICK"}}]}]},)";

/// The reward scene after its first frame, with the advert settings given.
struct RewardScene {
    // Types are registered before loading because the scene text names them. A failed load throws,
    // since GoogleTest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit RewardScene(const std::string& settings = kLiveSettings) {
        game::registerProgressionTypes(); // the adverts' and the backpack's types too
        if (!world.load(advertScene(settings, kRewardObjects)))
            throw std::runtime_error("the reward scene did not load");
        world.frames(1, kDt);
    }
    game::Ads& ads() { return *world.object("Canvas/Adverts").getComponent<game::Ads>(); }
    platform::ui::Image& bar(const char* name) {
        return *world.object(std::string("Canvas/") + name).getComponent<platform::ui::Image>();
    }
    // Reads the shop through its static instance, so the scene must be loaded and its
    // `RewardScene` still alive.
    int coins() { return game::ShopSystem::Instance->coins(); }
    std::string caption() {
        return world.object("Canvas/Adverts/Coins/Caption").getComponent<platform::ui::Text>()->text;
    }
    bool coinShown() { return world.object("Canvas/Adverts/Coins/Coin").activeSelf(); }
    int rewardedAdverts() { return callsOf(world.engine(), "show", "rewardedVideo"); }
    /// The backpack's slots as (kind, units), in slot order.
    std::vector<std::pair<ItemType, int>> bag() {
        // Empty slots are skipped, so an untouched backpack gives an empty list. The order is
        // kept, which makes the comparisons in the tests depend on which item was put in first.
        std::vector<std::pair<ItemType, int>> out;
        auto& b = game::BackpackSystem::Instance->backpack;
        for (size_t i = 0; i < b.items.size(); ++i)
            if (b.items[i]) out.emplace_back(b.items[i]->itemType, b.count[i]);
        return out;
    }

    testing_support::TestWorld world;
};

TEST(Ads, EachRewardIsGrantedAsTheAdvertStarts) {
    using Slots = std::vector<std::pair<ItemType, int>>;
    struct Case {
        const char* name;
        std::function<void(game::Ads&)> press;
        const char* filledBar; // nullptr: none
        Slots slots;
    };
    const std::vector<Case> cases = {
        {"health", [](game::Ads& a) { a.HealthReward(); }, "Health", {}},
        {"hunger", [](game::Ads& a) { a.HungerReward(); }, "Hunger", {}},
        {"oxygen", [](game::Ads& a) { a.OxygenReward(); }, "Oxygen", {}},
        {"bundle 1", [](game::Ads& a) { a.ShopReward(1); }, nullptr, {{ItemType::WOOD, 5}, {ItemType::STONE, 5}}},
        {"bundle 2", [](game::Ads& a) { a.ShopReward(2); }, nullptr, {{ItemType::FISH, 1}, {ItemType::FISH_SOUP, 1}}},
        {"bundle 3", [](game::Ads& a) { a.ShopReward(3); }, nullptr, {{ItemType::S_AXE, 1}, {ItemType::M_PICK, 1}}},
        {"bundle 4 starts an advert and grants nothing", [](game::Ads& a) { a.ShopReward(4); }, nullptr, {}},
    };
    // The seven cases run twice. The empty settings leave the defaults in force, which means test
    // mode: rewards are the same but the service is not asked.
    for (const std::string& settings : {kLiveSettings, std::string()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (settings.empty() ? " (test mode)" : " (service)"));
            // A new scene per case, so that items and filled bars from one reward cannot leak into
            // the next.
            RewardScene scene(settings);
            for (const char* b : {"Health", "Hunger", "Oxygen"})
                scene.bar(b).setFillAmount(0.25f);
            // No frame runs between the press and the checks, so the reward must be granted inside
            // the call itself.
            c.press(scene.ads());
            // All three bars were set to 0.25, so the rewarded one must jump to 1 and the other
            // two stay. The null test comes first because a `std::string` cannot be built from a
            // null pointer.
            for (const char* b : {"Health", "Hunger", "Oxygen"})
                EXPECT_FLOAT_EQ(scene.bar(b).fillAmount(), c.filledBar && std::string(c.filledBar) == b ? 1.0f : 0.25f)
                    << b;
            EXPECT_EQ(scene.bag(), c.slots);
            // Bundle 4 counts here too: its advert is shown although its slots stay empty.
            EXPECT_EQ(scene.rewardedAdverts(), settings.empty() ? 0 : 1);
        }
    }
}

TEST(Ads, NoRewardWhenNoAdvertIsReady) {
    RewardScene s(R"("isTest": false)"); // no game id: the service is never ready
    s.bar("Health").setFillAmount(0.25f);
    s.ads().HealthReward();
    s.ads().ShopReward(1);
    s.ads().CoinsReward();
    EXPECT_FLOAT_EQ(s.bar("Health").fillAmount(), 0.25f);
    EXPECT_TRUE(s.bag().empty());
    EXPECT_EQ(s.coins(), 0);
    // A refused press must not start the rest, or the player would wait without having been paid.
    EXPECT_FALSE(s.ads().isWait());
}

TEST(Ads, CoinsOnceThenTheButtonRestsCountingDownFromSixty) {
    RewardScene s;
    s.ads().CoinsReward();
    EXPECT_EQ(s.coins(), 200);
    EXPECT_FALSE(s.coinShown());

    // Begins with the caption set by the press itself, "wait 60s", before any frame has run.
    std::vector<std::string> shown{s.caption()};
    const float start = s.world.engine().time();
    // Collects each caption once, when it changes. Frames of 1/64 second are far shorter than the
    // one-second steps, so none is missed. The loop ends just before 61 seconds, while "wait 0s"
    // is still showing.
    while (s.world.engine().time() - start < 60.9f) {
        s.world.frames(1, kDt);
        if (s.caption() != shown.back()) shown.push_back(s.caption());
        // The window of a tenth of a second spans about six frames, so the button is pressed
        // several times in the middle of the rest.
        if (s.world.engine().time() - start > 30 && s.world.engine().time() - start < 30.1f) s.ads().CoinsReward();
    }
    // One more press in the last moments of the rest, when the caption already reads zero.
    s.ads().CoinsReward();
    EXPECT_EQ(s.coins(), 200) << "pressed twice within the rest";
    EXPECT_EQ(s.rewardedAdverts(), 1) << "the presses during the rest asked for no advert";
    // The single readiness query belongs to the first press: presses during the rest are turned
    // away before the service is consulted.
    EXPECT_EQ(callsOf(s.world.engine(), "isReady", "rewardedVideo"), 1);

    // Crosses the 61-second mark, where the rest ends and the caption returns.
    s.world.seconds(0.2f, kDt);
    // From 60 down to 0 makes 61 captions. This must stop the test on a mismatch, because the loop
    // below indexes the list.
    ASSERT_EQ(shown.size(), 61u);
    for (int i = 0; i <= 60; ++i)
        EXPECT_EQ(shown[static_cast<size_t>(i)], "wait " + std::to_string(60 - i) + "s");
    EXPECT_EQ(s.caption(), "+200");
    EXPECT_TRUE(s.coinShown());
    s.ads().CoinsReward();
    EXPECT_EQ(s.coins(), 400);
}

TEST(Ads, HidingTheButtonMidRestCannotLeaveItDead) {
    RewardScene s;
    s.ads().CoinsReward();
    s.world.seconds(10, kDt);
    // Hidden 10 seconds into the rest and shown again 70 seconds later, 80 seconds after the
    // press. The rest is over by the clock, even though the button was inactive when it ended.
    s.world.object("Canvas/Adverts").setActive(false);
    s.world.seconds(70, kDt);
    s.world.object("Canvas/Adverts").setActive(true);
    // The object gets one frame after being shown before its state is read.
    s.world.frames(1, kDt);
    EXPECT_FALSE(s.ads().isWait());
    EXPECT_EQ(s.caption(), "+200");
    s.ads().CoinsReward();
    EXPECT_EQ(s.coins(), 400);

    // Hidden and shown again within the rest, the countdown goes on from the clock.
    s.world.seconds(20, kDt);
    s.world.object("Canvas/Adverts").setActive(false);
    s.world.frames(1, kDt);
    s.world.object("Canvas/Adverts").setActive(true);
    s.world.frames(1, kDt);
    // 20 seconds and two frames have passed since the second payment, so 40 whole seconds remain
    // on the caption.
    EXPECT_EQ(s.caption(), "wait 40s");
}

} // namespace
