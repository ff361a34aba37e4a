/*
 * Holds the catalogue of item kinds and answers lookups by kind, counter and name. The kind's
 * number is the index into both the catalogue and the name table, so lookups are plain array
 * reads; only the search by name walks a table. Checks run at compile time prove that these tables
 * are in number order and that the two counter tables mirror each other, so a misplaced row stops
 * the build. The data is constant, and every lookup reports an unknown input with an empty result
 * or nullptr.
 */
#include "inventory/item_type.h"

namespace game {

namespace {

using T = ItemType;
using U = ItemUse;
using M = ItemMaterial;

// One row per kind, in number order: counter, notice picture, use, material.
constexpr std::array<ItemKindInfo, kItemTypeCount> kKinds{{
    {T::FOOD, -1, -1, U::Nothing, M::Fruit},
    {T::BONFIRE, -1, -1, U::FreePlacement, M::Fire},
    {T::FLOOR, -1, -1, U::FloorPiece, M::Wood},
    {T::WALL, -1, -1, U::WallPiece, M::Wood},
    {T::S_AXE, -1, -1, U::Weapon, M::Stone},
    {T::ROOF, -1, -1, U::RoofPiece, M::Wood},
    {T::FISH, 11, 8, U::Eat, M::Fish},
    {T::WATER, -1, -1, U::Drink, M::Water},
    {T::BANANA, -1, -1, U::Eat, M::Fruit},
    {T::M_AXE, -1, -1, U::Weapon, M::Metal},
    {T::D_AXE, -1, -1, U::Weapon, M::Diamond},
    {T::W_PICK, -1, -1, U::Weapon, M::Wood},
    {T::M_PICK, -1, -1, U::Weapon, M::Metal},
    {T::D_PICK, -1, -1, U::Weapon, M::Diamond},
    {T::WOOD, 0, 0, U::Nothing, M::Wood},
    {T::STONE, 1, 1, U::Nothing, M::Stone},
    {T::METAL, 2, 2, U::Nothing, M::Metal},
    {T::COAL, 3, 3, U::Nothing, M::Coal},
    {T::SULFUR, 4, 4, U::Nothing, M::Sulfur},
    {T::DIAMOND, 5, 5, U::Nothing, M::Diamond},
    {T::SAND, 6, 6, U::Nothing, M::Sand},
    {T::PLANT, -1, 7, U::FreePlacement, M::Plant},
    {T::DOOR_WALL, -1, -1, U::WallPiece, M::Wood},
    {T::DOOR, -1, -1, U::DoorPiece, M::Wood},
    {T::PILAR, -1, -1, U::FreePlacement, M::Wood},
    {T::BLOCK_WOOD, 7, -1, U::FreePlacement, M::Wood},
    {T::BLOCK_STONE, 8, -1, U::FreePlacement, M::Stone},
    {T::BLOCK_METAL, 9, -1, U::FreePlacement, M::Metal},
    {T::BLOCK_DIAMOND, 10, -1, U::FreePlacement, M::Diamond},
    {T::WORKBENCH, -1, -1, U::FreePlacement, M::Wood},
    {T::FURNACE, -1, -1, U::FreePlacement, M::Stone},
    {T::BLOCK_COAL, -1, -1, U::FreePlacement, M::Coal},
    {T::BLOCK_SAND, -1, -1, U::FreePlacement, M::Sand},
    {T::BLOCK_SULFUR, -1, -1, U::FreePlacement, M::Sulfur},
    {T::WALL_WINDOW, -1, -1, U::WallPiece, M::Wood},
    {T::BED, -1, -1, U::FreePlacement, M::Cloth},
    {T::CHAIR, -1, -1, U::FreePlacement, M::Wood},
    {T::TABLE, -1, -1, U::FreePlacement, M::Wood},
    {T::CUPBOARD, -1, -1, U::FreePlacement, M::Wood},
    {T::ROOF_STONE, -1, -1, U::RoofPiece, M::Stone},
    {T::ROOF_METAL, -1, -1, U::RoofPiece, M::Metal},
    {T::ROOF_DIAMOND, -1, -1, U::RoofPiece, M::Diamond},
    {T::FLOOR_STONE, -1, -1, U::FloorPiece, M::Stone},
    {T::FLOOR_METAL, -1, -1, U::FloorPiece, M::Metal},
    {T::FLOOR_DIAMOND, -1, -1, U::FloorPiece, M::Diamond},
    {T::PILAR_STONE, -1, -1, U::FreePlacement, M::Stone},
    {T::PILAR_METAL, -1, -1, U::FreePlacement, M::Metal},
    {T::PILAR_DIAMOND, -1, -1, U::FreePlacement, M::Diamond},
    {T::WALL_STONE, -1, -1, U::WallPiece, M::Stone},
    {T::WALL_METAL, -1, -1, U::WallPiece, M::Metal},
    {T::WALL_DIAMOND, -1, -1, U::WallPiece, M::Diamond},
    {T::WALL_WINDOW_STONE, -1, -1, U::WallPiece, M::Stone},
    {T::WALL_WINDOW_METAL, -1, -1, U::WallPiece, M::Metal},
    {T::WALL_WINDOW_DIAMOND, -1, -1, U::WallPiece, M::Diamond},
    {T::WALL_DOOR_STONE, -1, -1, U::WallPiece, M::Stone},
    {T::WALL_DOOR_METAL, -1, -1, U::WallPiece, M::Metal},
    {T::WALL_DOOR_DIAMOND, -1, -1, U::WallPiece, M::Diamond},
    {T::FISHING, -1, -1, U::FishingRod, M::Wood},
    {T::HEAT_FISH, -1, -1, U::Eat, M::Fish},
    {T::CAULDRON, -1, -1, U::FreePlacement, M::Metal},
    {T::FISH_SOUP, -1, -1, U::Eat, M::Fish},
    {T::SEAWEED_SOUP, -1, -1, U::Eat, M::Seaweed},
    {T::SEAWEED, 12, 9, U::Nothing, M::Seaweed},
    {T::FLARE, -1, 11, U::FlareGun, M::Flare},
    {T::MEAT, 13, 10, U::Eat, M::Meat},
    {T::HEAT_MEAT, -1, -1, U::Eat, M::Meat},
}};

// A row left out is caught too: the array's unfilled last element gets type 0, which does not
// match its index.
constexpr bool rowsInNumberOrder() {
    for (size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<size_t>(kKinds[i].type) != i) return false;
    return true;
}
static_assert(rowsInNumberOrder(), "the catalogue table is indexed by kind number");

// itemTypeName indexes the names by kind number, so a swapped pair would give one kind another's
// name, and with it another's picture name.
constexpr bool namesInNumberOrder() {
    const auto& names = platform::EnumTraits<ItemType>::entries;
    for (size_t i = 0; i < names.size(); ++i)
        if (static_cast<size_t>(names[i].first) != i) return false;
    return true;
}
static_assert(namesInNumberOrder(), "the name table is indexed by kind number");

// The counter table read the other way; crafting removes units through it.
constexpr std::array<ItemType, kResourceCounterCount> kCounterKinds{
    T::WOOD,       T::STONE,       T::METAL,       T::COAL,          T::SULFUR, T::DIAMOND, T::SAND,
    T::BLOCK_WOOD, T::BLOCK_STONE, T::BLOCK_METAL, T::BLOCK_DIAMOND, T::FISH,   T::SEAWEED, T::MEAT,
};

constexpr bool counterTablesAgree() {
    // Follows each counter to its kind and back: counter 11 gives FISH, whose row must say 11.
    for (size_t i = 0; i < kCounterKinds.size(); ++i)
        if (kKinds[static_cast<size_t>(kCounterKinds[i])].counter != static_cast<int>(i)) return false;
    // The loop above can't see a kind that claims a counter but is absent from kCounterKinds.
    // Since it has already found 14 distinct kinds, a total of exactly 14 leaves no room for
    // another, such as a second kind with counter 0.
    int counted = 0;
    for (const ItemKindInfo& k : kKinds)
        counted += k.counter >= 0 ? 1 : 0;
    return counted == kResourceCounterCount;
}
static_assert(counterTablesAgree(), "kind -> counter and counter -> kind must be inverse");

} // namespace

// An ItemType can hold a number outside the enum, for instance one cast from stored data, so the
// range is checked here and the other lookups by kind rely on it. The comparison is signed so that
// negatives fail too. The pointer refers to the constant table and stays valid for the whole run.
const ItemKindInfo* itemKindInfo(ItemType type) {
    const auto n = static_cast<int>(type);
    return n >= 0 && n < kItemTypeCount ? &kKinds[static_cast<size_t>(n)] : nullptr;
}

// Turns the table's -1 into an empty optional, so a caller can't use it as an index. STONE gives
// 1, while FOOD and an unknown number both give nothing.
std::optional<int> counterOf(ItemType type) {
    const ItemKindInfo* k = itemKindInfo(type);
    if (!k || k->counter < 0) return std::nullopt;
    return k->counter;
}

// Separate from the counter, as a kind may have either without the other: PLANT has picture 7 and
// no counter, BLOCK_WOOD has counter 7 and no picture. Where both exist they can differ, as for
// FISH with counter 11 and picture 8.
std::optional<int> pictureOf(ItemType type) {
    const ItemKindInfo* k = itemKindInfo(type);
    if (!k || k->picture < 0) return std::nullopt;
    return k->picture;
}

// The reverse of counterOf: 7 gives BLOCK_WOOD, while -1 and 14 give nothing.
std::optional<ItemType> kindOfCounter(int index) {
    if (index < 0 || index >= kResourceCounterCount) return std::nullopt;
    return kCounterKinds[static_cast<size_t>(index)];
}

std::string_view itemTypeName(ItemType type) {
    // The check must come before the cast below, where a negative number would become a huge
    // index.
    if (!itemKindInfo(type)) return {};
    return platform::EnumTraits<ItemType>::entries[static_cast<size_t>(type)].second;
}

// A linear search over the 66 names, matching case exactly; loadItemPicture therefore converts its
// text to upper case first.
std::optional<ItemType> itemTypeFromName(std::string_view name) {
    for (const auto& [type, n] : platform::EnumTraits<ItemType>::entries)
        if (name == n) return type;
    return std::nullopt;
}

} // namespace game
