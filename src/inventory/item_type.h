#pragma once
// ItemType: every kind the player can carry, with its catalogue row (resource counter, gain-notice
// picture, what using it does, and the look of its generated picture).

#include "platform/core/codecs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace game {

/// The item kinds; the numbers are stored in saved games and must not change.
enum class ItemType : int32_t {
    FOOD = 0,
    BONFIRE = 1,
    FLOOR = 2,
    WALL = 3,
    S_AXE = 4,
    ROOF = 5,
    FISH = 6,
    WATER = 7,
    BANANA = 8,
    M_AXE = 9,
    D_AXE = 10,
    W_PICK = 11,
    M_PICK = 12,
    D_PICK = 13,
    WOOD = 14,
    STONE = 15,
    METAL = 16,
    COAL = 17,
    SULFUR = 18,
    DIAMOND = 19,
    SAND = 20,
    PLANT = 21,
    DOOR_WALL = 22,
    DOOR = 23,
    PILAR = 24,
    BLOCK_WOOD = 25,
    BLOCK_STONE = 26,
    BLOCK_METAL = 27,
    BLOCK_DIAMOND = 28,
    WORKBENCH = 29,
    FURNACE = 30,
    BLOCK_COAL = 31,
    BLOCK_SAND = 32,
    BLOCK_SULFUR = 33,
    WALL_WINDOW = 34,
    BED = 35,
    CHAIR = 36,
    TABLE = 37,
    CUPBOARD = 38,
    ROOF_STONE = 39,
    ROOF_METAL = 40,
    ROOF_DIAMOND = 41,
    FLOOR_STONE = 42,
    FLOOR_METAL = 43,
    FLOOR_DIAMOND = 44,
    PILAR_STONE = 45,
    PILAR_METAL = 46,
    PILAR_DIAMOND = 47,
    WALL_STONE = 48,
    WALL_METAL = 49,
    WALL_DIAMOND = 50,
    WALL_WINDOW_STONE = 51,
    WALL_WINDOW_METAL = 52,
    WALL_WINDOW_DIAMOND = 53,
    WALL_DOOR_STONE = 54,
    WALL_DOOR_METAL = 55,
    WALL_DOOR_DIAMOND = 56,
    FISHING = 57,
    HEAT_FISH = 58,
    CAULDRON = 59,
    FISH_SOUP = 60,
    SEAWEED_SOUP = 61,
    SEAWEED = 62,
    FLARE = 63,
    MEAT = 64,
    HEAT_MEAT = 65,
};

inline constexpr int kItemTypeCount = 66;
/// Length of the backpack's resource counters.
inline constexpr int kResourceCounterCount = 14;
/// Pictures a gain notice may name (indices into BackpackSystem::spriteItems).
inline constexpr int kNoticePictureCount = 12;

/// What using a kind from the backpack does (the effects belong to item use).
enum class ItemUse {
    Nothing,
    FreePlacement,
    FloorPiece,
    WallPiece,
    RoofPiece,
    DoorPiece,
    Weapon,
    Eat,
    Drink,
    FishingRod,
    FlareGun
};

/// The material a kind is made of; it picks the colour of the kind's generated picture.
enum class ItemMaterial {
    Wood,
    Stone,
    Metal,
    Coal,
    Sulfur,
    Diamond,
    Sand,
    Plant,
    Fish,
    Seaweed,
    Meat,
    Flare,
    Water,
    Fruit,
    Cloth,
    Fire
};

/// One row of the catalogue table.
struct ItemKindInfo {
    ItemType type;
    int8_t counter; ///< index into the resource counters, -1 for none
    int8_t picture; ///< index of the gain-notice picture, -1 for no notice
    ItemUse use;
    ItemMaterial material;
};

/// The catalogue row of `type`, or nullptr for a number that is no kind.
const ItemKindInfo* itemKindInfo(ItemType type);
/// The resource counter `type` raises when added, if it has one.
std::optional<int> counterOf(ItemType type);
/// The gain-notice picture of `type`, if adding it raises a notice.
std::optional<int> pictureOf(ItemType type);
/// The kind counted by counter `index` (0..13), if any.
std::optional<ItemType> kindOfCounter(int index);
/// The enum name of `type` ("BLOCK_STONE"), or "" for a number that is no kind.
std::string_view itemTypeName(ItemType type);
/// The kind named `name` (exact, upper case), if any.
std::optional<ItemType> itemTypeFromName(std::string_view name);

} // namespace game

template <> struct platform::EnumTraits<game::ItemType> {
    using T = game::ItemType;
    static constexpr std::array<std::pair<T, const char*>, game::kItemTypeCount> entries{{
        {T::FOOD, "FOOD"},
        {T::BONFIRE, "BONFIRE"},
        {T::FLOOR, "FLOOR"},
        {T::WALL, "WALL"},
        {T::S_AXE, "S_AXE"},
        {T::ROOF, "ROOF"},
        {T::FISH, "FISH"},
        {T::WATER, "WATER"},
        {T::BANANA, "BANANA"},
        {T::M_AXE, "M_AXE"},
        {T::D_AXE, "D_AXE"},
        {T::W_PICK, "W_PICK"},
        {T::M_PICK, "M_PICK"},
        {T::D_PICK, "D_PICK"},
        {T::WOOD, "WOOD"},
        {T::STONE, "STONE"},
        {T::METAL, "METAL"},
        {T::COAL, "COAL"},
        {T::SULFUR, "SULFUR"},
        {T::DIAMOND, "DIAMOND"},
        {T::SAND, "SAND"},
        {T::PLANT, "PLANT"},
        {T::DOOR_WALL, "DOOR_WALL"},
        {T::DOOR, "DOOR"},
        {T::PILAR, "PILAR"},
        {T::BLOCK_WOOD, "BLOCK_WOOD"},
        {T::BLOCK_STONE, "BLOCK_STONE"},
        {T::BLOCK_METAL, "BLOCK_METAL"},
        {T::BLOCK_DIAMOND, "BLOCK_DIAMOND"},
        {T::WORKBENCH, "WORKBENCH"},
        {T::FURNACE, "FURNACE"},
        {T::BLOCK_COAL, "BLOCK_COAL"},
        {T::BLOCK_SAND, "BLOCK_SAND"},
        {T::BLOCK_SULFUR, "BLOCK_SULFUR"},
        {T::WALL_WINDOW, "WALL_WINDOW"},
        {T::BED, "BED"},
        {T::CHAIR, "CHAIR"},
        {T::TABLE, "TABLE"},
        {T::CUPBOARD, "CUPBOARD"},
        {T::ROOF_STONE, "ROOF_STONE"},
        {T::ROOF_METAL, "ROOF_METAL"},
        {T::ROOF_DIAMOND, "ROOF_DIAMOND"},
        {T::FLOOR_STONE, "FLOOR_STONE"},
        {T::FLOOR_METAL, "FLOOR_METAL"},
        {T::FLOOR_DIAMOND, "FLOOR_DIAMOND"},
        {T::PILAR_STONE, "PILAR_STONE"},
        {T::PILAR_METAL, "PILAR_METAL"},
        {T::PILAR_DIAMOND, "PILAR_DIAMOND"},
        {T::WALL_STONE, "WALL_STONE"},
        {T::WALL_METAL, "WALL_METAL"},
        {T::WALL_DIAMOND, "WALL_DIAMOND"},
        {T::WALL_WINDOW_STONE, "WALL_WINDOW_STONE"},
        {T::WALL_WINDOW_METAL, "WALL_WINDOW_METAL"},
        {T::WALL_WINDOW_DIAMOND, "WALL_WINDOW_DIAMOND"},
        {T::WALL_DOOR_STONE, "WALL_DOOR_STONE"},
        {T::WALL_DOOR_METAL, "WALL_DOOR_METAL"},
        {T::WALL_DOOR_DIAMOND, "WALL_DOOR_DIAMOND"},
        {T::FISHING, "FISHING"},
        {T::HEAT_FISH, "HEAT_FISH"},
        {T::CAULDRON, "CAULDRON"},
        {T::FISH_SOUP, "FISH_SOUP"},
        {T::SEAWEED_SOUP, "SEAWEED_SOUP"},
        {T::SEAWEED, "SEAWEED"},
        {T::FLARE, "FLARE"},
        {T::MEAT, "MEAT"},
        {T::HEAT_MEAT, "HEAT_MEAT"},
    }};
};
