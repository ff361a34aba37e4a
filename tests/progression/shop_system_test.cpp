/*
 * Checks buying coin bundles in a small scene built as JSON text, where the shop, the backpack,
 * the notices and two coin labels work on each other. shopScene() writes the scene,
 * ShopTest::load() registers the types, loads it and runs one frame, and the tests then set a
 * balance, buy, and read back coins, resource counters and queued notices. The accessors go
 * through the components' static Instance, so load() has to come first in a test.
 */
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "inventory/message_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "progression/register_types.h"
#include "progression/shop_system.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::ItemType;
using game::ShopSystem;

std::string item(const char* name, const char* kind) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "Item", "fields": {"itemType": ")" +
           kind + R"("}}]})";
}

// Component references are written as "path:Component", so the names given to the catalogue
// entries and slots here must match the strings that point at them. For i = 3 the slot is "Slot3",
// its image "Canvas/Slot3:Image" and its label "Canvas/Slot3/Count:Text".
std::string shopScene(bool withBackpack) {
    const char* kinds[] = {"WOOD",    "STONE", "METAL",        "COAL",   "SULFUR",
                           "DIAMOND", "FISH",  "SEAWEED_SOUP", "D_PICK", "FISHING"};
    std::string catalogue, originals, slots, images, counts, labels;
    for (const char* k : kinds) {
        catalogue += (catalogue.empty() ? "" : ",") + item(k, k);
        originals += std::string(originals.empty() ? "" : ",") + "\"Catalogue/" + k + ":Item\"";
    }
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        slots +=
            std::string(i ? "," : "") + R"({"name": "Slot)" + n +
            R"(", "components": [{"type": "Image"}, {"type": "Outline"}], "children": [{"name": "Count", "components": [{"type": "Text"}]}]})";
        images += std::string(i ? "," : "") + "\"Canvas/Slot" + n + ":Image\"";
        labels += std::string(i ? "," : "") + "\"Canvas/Slot" + n + "/Count:Text\"";
        counts += std::string(i ? "," : "") + "0";
    }
    // The bag starts with ten empty slots, while itemsOriginal points at the ten inactive
    // catalogue items.
    std::string nulls;
    for (int i = 0; i < 10; ++i)
        nulls += std::string(i ? "," : "") + "null";
    // The text ends in a comma because the Shop object follows it; leaving the whole string out
    // still gives valid JSON.
    const std::string backpack =
        R"({"name": "Bag", "components": [{"type": "BackpackSystem", "fields": {"backpack": {"items": [)" + nulls +
        R"(], "itemsOriginal": [)" + originals + R"(], "count": [)" + counts +
        R"(], "countRes": [0,0,0,0,0,0,0,0,0,0,0,0,0,0]}, "spriteItems": ["sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white","sprites/white"], "backpackImgs": [)" +
        images + R"(], "itemCountText": [)" + labels + R"(]}}]},)";
    return R"({"objects": [
  {"name": "Catalogue", "active": false, "children": [)" +
           catalogue + R"(]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           slots + R"(,
    {"name": "Coins", "components": [{"type": "Text"}]},
    {"name": "ShopCoins", "components": [{"type": "Text"}]},
    {"name": "Notices", "components": [{"type": "MessageManager"}]}]},)" +
           (withBackpack ? backpack : std::string()) + R"(
  {"name": "Shop", "components": [{"type": "ShopSystem", "fields": {"coinsTxt": "Canvas/Coins:Text", "coinsShopTxt": "Canvas/ShopCoins:Text"}}]}]})";
}

class ShopTest : public testing::Test {
protected:
    // An ASSERT that fails in here leaves only load(), not the test that called it. Calling it
    // again within one test loads the scene anew.
    void load(bool withBackpack = true) {
        game::registerProgressionTypes();
        ASSERT_TRUE(world.load(shopScene(withBackpack)));
        world.frames(1);
        ASSERT_NE(ShopSystem::Instance.get(), nullptr);
    }
    ShopSystem& shop() { return *ShopSystem::Instance.get(); }
    // Needs a scene loaded with the backpack, since it reads through that component's Instance.
    const std::vector<int>& counters() { return game::BackpackSystem::Instance->backpack.countRes; }
    std::vector<std::string> notices() {
        std::vector<std::string> texts;
        for (const auto& m : game::MessageManager::Instance->messeges)
            texts.push_back(m.text);
        return texts;
    }
    platform::GameObject& coinLabel() { return world.object("Canvas/Coins"); }

    testing_support::TestWorld world;
};

TEST_F(ShopTest, CoinsRefreshBothLabelsAndPopTheGameOneIn) {
    load();
    shop().addCoins(250);
    EXPECT_EQ(coinLabel().getComponent<platform::ui::Text>()->text, "250");
    EXPECT_EQ(world.object("Canvas/ShopCoins").getComponent<platform::ui::Text>()->text, "250");
    // No frame has run since addCoins(), so the label is still at the start of its pop, at scale
    // 0; by 1.1 seconds it must rest at exactly 1.
    EXPECT_FLOAT_EQ(coinLabel().transform().localScale().x, 0.0f);
    world.seconds(0.5f);
    EXPECT_GT(coinLabel().transform().localScale().x, 0.5f); // the elastic curve overshoots on its way
    world.seconds(0.6f);
    EXPECT_FLOAT_EQ(coinLabel().transform().localScale().x, 1.0f);
}

TEST_F(ShopTest, ABundleIsBoughtOnlyWhenTheBalanceCoversIt) {
    struct Case {
        int id, coins, left;
        bool bought;
    };
    // Bundles 1, 2 and 3 cost 500, 700 and 1500: the exact price leaves 0, and one coin less
    // leaves the balance untouched. Ids 0 and 4 name no bundle, so even 9999 coins buy nothing.
    const Case cases[] = {{1, 500, 0, true},      {1, 499, 499, false},   {2, 700, 0, true},     {3, 1500, 0, true},
                          {3, 1499, 1499, false}, {0, 9999, 9999, false}, {4, 9999, 9999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bundle " + std::to_string(c.id) + " with " + std::to_string(c.coins));
        load();
        shop().setCoins(c.coins);
        // Stone can stand for the whole purchase because each of the three bundles adds some.
        // Comparing with the count before the purchase spares the test from knowing how much.
        const int stoneBefore = counters()[1];
        shop().BuyItems(c.id);
        EXPECT_EQ(shop().coins(), c.left);
        EXPECT_EQ(counters()[1] > stoneBefore, c.bought);
    }
}

TEST_F(ShopTest, BundlesAddTheirItemsInOrder) {
    load();
    // The sum pays for both bundles exactly: 2200 - 700 leaves the 1500 that bundle 3 needs.
    shop().setCoins(700 + 1500);
    shop().BuyItems(2);
    // Fish first; the soup has no picture and raises no notice.
    EXPECT_EQ(notices(), (std::vector<std::string>{"1", "10", "10", "10", "10", "10"}));
    shop().BuyItems(3);
    // Stone, metal, coal and diamond get 10 from bundle 2 and 20 from bundle 3, making 30, while
    // sulfur at index 4 stays at 10.
    const std::vector<int> want{0, 30, 30, 30, 10, 30, 0, 0, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(counters(), want); // the tool bundle brings no sulfur
    auto& bag = *game::BackpackSystem::Instance.get();
    EXPECT_EQ(bag.backpack.items[0]->itemType, ItemType::FISH);
    EXPECT_EQ(bag.backpack.items[1]->itemType, ItemType::SEAWEED_SOUP);
}

TEST_F(ShopTest, NothingIsChargedWithoutABackpackToReceiveTheBundle) {
    load(false);
    // 600 covers the 500 of bundle 1, so the missing backpack is what stops the purchase, not the
    // price.
    shop().setCoins(600);
    shop().BuyItems(1);
    EXPECT_EQ(shop().coins(), 600);
}

} // namespace
