/*
 * Keeps the coin balance and sells fixed bundles for it. Balance changes go through setCoins,
 * which floors the value at 0 and has UpdateGUI rewrite the labels; addCoins and BuyItems both end
 * up there. A purchase looks its bundle up in a constant table, charges the price and then hands
 * the items to the live BackpackSystem.
 */
#include "progression/shop_system.h"

#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

namespace game {

namespace {

// The span does not own its items: it views one of the constant arrays below, which last for the
// whole program.
struct Bundle {
    int price;
    std::span<const std::pair<ItemType, int>> items; ///< added in this order
};

using T = ItemType;
constexpr std::array<std::pair<ItemType, int>, 6> kMaterials{
    {{T::WOOD, 10}, {T::STONE, 10}, {T::METAL, 10}, {T::COAL, 10}, {T::SULFUR, 10}, {T::DIAMOND, 10}}};
constexpr std::array<std::pair<ItemType, int>, 7> kFoodAndMaterials{{{T::FISH, 1},
                                                                     {T::SEAWEED_SOUP, 1},
                                                                     {T::STONE, 10},
                                                                     {T::METAL, 10},
                                                                     {T::COAL, 10},
                                                                     {T::SULFUR, 10},
                                                                     {T::DIAMOND, 10}}};
// No sulfur in the tool bundle.
constexpr std::array<std::pair<ItemType, int>, 6> kTools{
    {{T::D_PICK, 1}, {T::FISHING, 1}, {T::STONE, 20}, {T::METAL, 20}, {T::COAL, 20}, {T::DIAMOND, 20}}};

constexpr std::array<Bundle, 3> kBundles{{{500, kMaterials}, {700, kFoodAndMaterials}, {1500, kTools}}};

} // namespace

void ShopSystem::describe(platform::Descriptor<ShopSystem>& d) {
    using Self = ShopSystem;
    d.property("coins", &Self::coins, &Self::setCoins)
        .field("coinsTxt", &Self::coinsTxt)
        .field("coinsShopTxt", &Self::coinsShopTxt)
        .method("UpdateGUI", &Self::UpdateGUI)
        .method("BuyItems", &Self::BuyItems);
}

void ShopSystem::awake() { Instance = this; }

void ShopSystem::setCoins(int value) {
    m_coins = std::max(value, 0);
    UpdateGUI();
}

// A negative amount takes coins away but stops at 0: 30 coins and an amount of -50 give -20, which
// setCoins stores as 0.
void ShopSystem::addCoins(int amount) { setCoins(platform::saturatingAdd(m_coins, amount)); }

void ShopSystem::UpdateGUI() {
    const std::string balance = std::to_string(m_coins);
    if (coinsShopTxt) coinsShopTxt->text = balance;
    // The shop panel's label is written before this return, so it stays current even when the game
    // label is not set.
    if (!coinsTxt) return;
    coinsTxt->text = balance;
    platform::GameObject& label = coinsTxt->gameObject();
    label.transform().setLocalScale({0, 0, 0});
    engine().system<platform::tween::TweenSystem>().scale(label, {1, 1, 1}, 1.0f, 0.0f,
                                                          platform::tween::Ease::ElasticOut);
}

void ShopSystem::BuyItems(int id) {
    // Ids start at 1 while the table starts at 0, so id 2 reads entry 1, the 700-coin bundle; 0
    // and 4 are turned away here.
    if (id < 1 || id > static_cast<int>(kBundles.size())) return;
    const Bundle& bundle = kBundles[static_cast<size_t>(id - 1)];
    BackpackSystem* bag = BackpackSystem::Instance.get();
    // Without a backpack to receive the bundle nothing is charged.
    if (m_coins < bundle.price || !bag) return;
    // The price was checked against the balance above, so this cannot go below 0: 750 coins less
    // 700 leaves 50. Both labels are refreshed before the first item is added.
    setCoins(m_coins - bundle.price);
    for (const auto& [kind, count] : bundle.items)
        bag->AddItems(kind, count);
}

} // namespace game
