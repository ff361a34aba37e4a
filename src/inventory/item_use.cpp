// BackpackSystem's use and drop buttons: eating and drinking into the vital bars, tools and weapons into the
// hand, building pieces into placement, and throwing a unit away.

#include "building/building.h"
#include "combat/player_attack.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"

#include <array>
#include <optional>

namespace game {

namespace {

/// What eating or drinking a kind adds to the hunger and health bars.
struct Meal {
    ItemType kind;
    float hunger;
    float health;
};

constexpr std::array<Meal, 8> kMeals{{
    {ItemType::FISH, 0.3f, 0},
    {ItemType::BANANA, 0.3f, 0},
    {ItemType::MEAT, 0.3f, 0},
    {ItemType::WATER, 0, 0.3f},
    {ItemType::HEAT_FISH, 0.2f, 0.2f},
    {ItemType::HEAT_MEAT, 0.2f, 0.2f},
    {ItemType::FISH_SOUP, 0.3f, 0.3f},
    {ItemType::SEAWEED_SOUP, 0.3f, 0.3f},
}};

/// The damage and weapon number of a kind the hand takes.
struct HandItem {
    ItemType kind;
    float damage;
    int weapon;
};

constexpr std::array<HandItem, 8> kHandItems{{
    {ItemType::S_AXE, 0.5f, 0},
    {ItemType::M_AXE, 1.0f, 1},
    {ItemType::D_AXE, 2.0f, 2},
    {ItemType::W_PICK, 0.5f, 3},
    {ItemType::M_PICK, 1.0f, 4},
    {ItemType::D_PICK, 2.0f, 5},
    {ItemType::FISHING, -1.0f, 7},
    {ItemType::FLARE, -1.0f, 8},
}};

/// The piece a kind places and the layer its placement ray tests; free pieces also have a height.
struct Placement {
    ItemType kind;
    int piece;
    int layer;
    std::optional<float> offset; ///< set for free placement on the grid
};

constexpr int kFree = 10;
constexpr int kFloorAnchors = 11;
constexpr int kWallAnchors = 12;
constexpr int kRoofAnchors = 13;
constexpr int kDoorAnchors = 14;

const std::array<Placement, 41> kPlacements{{
    {ItemType::FLOOR, 0, kFloorAnchors, {}},
    {ItemType::FLOOR_STONE, 33, kFloorAnchors, {}},
    {ItemType::FLOOR_METAL, 35, kFloorAnchors, {}},
    {ItemType::FLOOR_DIAMOND, 34, kFloorAnchors, {}},
    {ItemType::WALL, 1, kWallAnchors, {}},
    {ItemType::DOOR_WALL, 4, kWallAnchors, {}},
    {ItemType::WALL_WINDOW, 26, kWallAnchors, {}},
    {ItemType::WALL_STONE, 25, kWallAnchors, {}},
    {ItemType::WALL_METAL, 24, kWallAnchors, {}},
    {ItemType::WALL_DIAMOND, 23, kWallAnchors, {}},
    {ItemType::WALL_WINDOW_STONE, 29, kWallAnchors, {}},
    {ItemType::WALL_WINDOW_METAL, 28, kWallAnchors, {}},
    {ItemType::WALL_WINDOW_DIAMOND, 27, kWallAnchors, {}},
    {ItemType::WALL_DOOR_STONE, 22, kWallAnchors, {}},
    {ItemType::WALL_DOOR_METAL, 21, kWallAnchors, {}},
    {ItemType::WALL_DOOR_DIAMOND, 20, kWallAnchors, {}},
    {ItemType::ROOF, 3, kRoofAnchors, {}},
    {ItemType::ROOF_STONE, 32, kRoofAnchors, {}},
    {ItemType::ROOF_METAL, 31, kRoofAnchors, {}},
    {ItemType::ROOF_DIAMOND, 30, kRoofAnchors, {}},
    {ItemType::DOOR, 5, kDoorAnchors, {}},
    {ItemType::BONFIRE, 2, kFree, 0.25f},
    {ItemType::PILAR, 6, kFree, 1.375f},
    {ItemType::PILAR_STONE, 39, kFree, 1.375f},
    {ItemType::PILAR_METAL, 38, kFree, 1.375f},
    {ItemType::PILAR_DIAMOND, 37, kFree, 1.375f},
    {ItemType::BLOCK_WOOD, 7, kFree, 0.5f},
    {ItemType::BLOCK_STONE, 16, kFree, 0.5f},
    {ItemType::BLOCK_METAL, 14, kFree, 0.5f},
    {ItemType::BLOCK_DIAMOND, 13, kFree, 0.5f},
    {ItemType::BLOCK_COAL, 12, kFree, 0.5f},
    {ItemType::BLOCK_SAND, 15, kFree, 0.5f},
    {ItemType::BLOCK_SULFUR, 17, kFree, 0.5f},
    {ItemType::WORKBENCH, 8, kFree, 0.5f},
    {ItemType::FURNACE, 9, kFree, 0.5f},
    {ItemType::PLANT, 10, kFree, 0.0f},
    {ItemType::BED, 11, kFree, 0.5f},
    {ItemType::CHAIR, 18, kFree, 0.5f},
    {ItemType::CUPBOARD, 19, kFree, 0.5f},
    {ItemType::TABLE, 36, kFree, 0.5f},
    {ItemType::CAULDRON, 40, kFree, 0.96f},
}};

template <class Row, size_t N> const Row* rowOf(const std::array<Row, N>& table, ItemType kind) {
    for (const Row& row : table)
        if (row.kind == kind) return &row;
    return nullptr;
}

void addFill(const platform::Ref<platform::ui::Image>& bar, float amount) {
    if (bar && amount != 0) bar->setFillAmount(bar->fillAmount() + amount);
}

} // namespace

Item* BackpackSystem::selectedItem() const {
    return selectedItemId < slotCount() ? backpack.GetItemById(selectedItemId) : nullptr;
}

void BackpackSystem::UseSelectedItem() {
    if (selectedItemId < 0) return;
    const Item* item = selectedItem();
    platform::log::info("BackpackSystem.UseSelectedItem: slot " + std::to_string(selectedItemId) + " holds " +
                        (item ? std::string(itemTypeName(item->itemType)) : std::string("nothing")));
    // A slot emptied by another path (crafting, building) has no kind to act on: the window only closes.
    if (item) {
        const ItemType kind = item->itemType;
        if (const Meal* meal = rowOf(kMeals, kind); meal) {
            if (PlayerVitals* vitals = PlayerVitals::Instance()) {
                addFill(vitals->hungerSlider, meal->hunger);
                addFill(vitals->healthSlider, meal->health);
                RemoveItem(kind);
            }
        } else if (const HandItem* held = rowOf(kHandItems, kind)) {
            if (auto* hand = gameObject().getComponent<PlayerAttack>()) hand->ChoiceWeapon(held->damage, held->weapon);
        } else if (const Placement* place = rowOf(kPlacements, kind)) {
            if (Building* building = Building::Instance.get();
                building && building->StartPreviewBuilding(place->piece, place->layer, selectedItemId) &&
                place->offset) {
                building->offset = *place->offset;
                building->isSecond = true;
            }
        }
    }
    if (backpackPanel) backpackPanel->setActive(false);
    closeSelection();
}

void BackpackSystem::DropSelectedItem() {
    if (selectedItemId < 0) return;
    if (const Item* item = selectedItem()) {
        // The hand lets go only if this is the weapon it holds.
        if (auto* hand = gameObject().getComponent<PlayerAttack>(); hand && item->isWeapon)
            hand->DropWeapon(item->numWeapon);
        RemoveItem(item->itemType);
    }
    closeSelection();
}

void BackpackSystem::closeSelection() {
    // The outline on screen is the last one switched on, whatever the selection says now.
    setOutline(selectedItemId, false);
    setOutline(prevSelect, false);
    selectedItemId = -1;
    GUIUpdItemCount();
    UpdateBackPackUI();
}

} // namespace game
