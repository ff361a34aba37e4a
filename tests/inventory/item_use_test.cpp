/*
 * Covers what using or dropping the selected backpack item does to the bars, the building
 * placement and the hand. The tests put an item into a slot, select that slot and then press use
 * or drop, since both buttons act on the selection. Using an item ends with the window closed and
 * the selection cleared, whereas dropping clears the selection and leaves the window open.
 */
#include "building_scene.h"

#include "combat/player_attack.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"

#include <gtest/gtest.h>

namespace inventory_test {
namespace {

using building_test::BuildingScene;
using game::ItemType;

// Googletest builds a new fixture object for each test, so each one starts with its own scene.
// Cases looped inside one test share that scene.
struct ItemUse : testing::Test {
    platform::ui::Image& bar(const char* name) {
        return *s.world.object(std::string("Canvas/") + name).getComponent<platform::ui::Image>();
    }
    bool windowOpen() { return s.world.object("Canvas/Backpack").activeSelf(); }
    bool outlined(int slot) {
        return s.world.object("Canvas/Backpack/Slot" + std::to_string(slot))
            .getComponent<platform::ui::Outline>()
            ->enabled();
    }
    /// Selects the slot holding `kind` (added first) and presses use.
    int use(ItemType kind, int units = 1) {
        const int slot = s.give(kind, units);
        s.bag().BtnSelectItem(slot);
        s.bag().UseSelectedItem();
        return slot;
    }
    BuildingScene s;
};

TEST_F(ItemUse, EatingRaisesTheBarsCappedAndConsumesOneUnit) {
    struct Case {
        ItemType kind;
        float hunger, health;           // before
        float hungerAfter, healthAfter; // after
    };
    // Fish would lift hunger past full from 0.8, so the bar stops at 1.0, and health stays as it
    // was. Heated fish adds 0.2 to both bars.
    const Case cases[] = {
        {ItemType::FISH, 0.8f, 0.5f, 1.0f, 0.5f},
        {ItemType::HEAT_FISH, 0.5f, 0.5f, 0.7f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::itemTypeName(c.kind));
        bar("Hunger").setFillAmount(c.hunger);
        bar("Health").setFillAmount(c.health);
        use(c.kind, 2);
        EXPECT_NEAR(bar("Hunger").fillAmount(), c.hungerAfter, 1e-5f);
        EXPECT_NEAR(bar("Health").fillAmount(), c.healthAfter, 1e-5f);
        EXPECT_EQ(s.unitsOf(c.kind), 1);
        EXPECT_EQ(s.bag().selectedItemId, -1);
        EXPECT_FALSE(windowOpen());
    }
}

TEST_F(ItemUse, BuildingPiecesStartPlacementWithTheirPieceLayerAndHeight) {
    game::Building& building = s.building();
    building.offset = 0.25f; // a snapping kind leaves the height to placement's own default
    const int wallSlot = use(ItemType::WALL_STONE);
    EXPECT_TRUE(building.isBuilding);
    EXPECT_EQ(building.currentObject.name, "Piece25");
    // The layer is a bit mask, not an index: 1 << 12 is 4096 and selects layer 12.
    EXPECT_EQ(building.layer, 1 << 12);
    // Placement remembers the slot the piece came from, as the unit stays in the backpack until
    // the piece is built.
    EXPECT_EQ(building.itemId, wallSlot);
    EXPECT_FALSE(building.isSecond);
    EXPECT_FLOAT_EQ(building.offset, game::Building::kDefaultOffset);
    EXPECT_EQ(s.unitsOf(ItemType::WALL_STONE), 1); // consumed only when built

    // The wall is still being placed here, so this also shows that a second use replaces the
    // piece, the layer and the height of the first.
    use(ItemType::BED);
    EXPECT_EQ(building.currentObject.name, "Bed");
    EXPECT_EQ(building.layer, 1 << 10);
    EXPECT_FLOAT_EQ(building.offset, 0.5f);
    EXPECT_TRUE(building.isSecond);
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(s.bag().selectedItemId, -1);
}

TEST_F(ItemUse, ToolsGoIntoTheHandAndStayInTheBackpack) {
    game::PlayerAttack& hand = *s.world.object("Player/Camera").getComponent<game::PlayerAttack>();
    use(ItemType::M_AXE);
    // The hand holds a weapon number, and -1 stands for an empty hand.
    EXPECT_EQ(hand.numWeapon, 1);
    EXPECT_FLOAT_EQ(hand.damageWeapon, 1.0f);
    EXPECT_EQ(s.unitsOf(ItemType::M_AXE), 1);
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(s.bag().selectedItemId, -1);

    // Dropping an axe that is not in the hand leaves the hand as it is; dropping the held one empties it.
    for (auto [kind, held] : {std::pair{ItemType::S_AXE, 1}, std::pair{ItemType::M_AXE, -1}}) {
        SCOPED_TRACE(game::itemTypeName(kind));
        s.bag().BtnSelectItem(s.give(kind));
        s.bag().DropSelectedItem();
        // The order of the two kinds matters: the other axe has to be dropped while the first is
        // still held.
        EXPECT_EQ(hand.numWeapon, held);
    }
}

TEST_F(ItemUse, RawMaterialsAndLostSelectionsOnlyCloseTheWindow) {
    const int slot = use(ItemType::WOOD, 3);
    EXPECT_EQ(s.unitsOf(ItemType::WOOD), 3);
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(s.bag().selectedItemId, -1);
    EXPECT_FALSE(outlined(slot));

    // The slot emptied by another path, and a selection beyond the slots.
    for (bool beyond : {false, true}) {
        SCOPED_TRACE(beyond);
        // The earlier use closed the window, so it is opened again to make the closing check below
        // meaningful.
        s.world.object("Canvas/Backpack").setActive(true);
        const int again = s.give(ItemType::FISH);
        s.bag().BtnSelectItem(again);
        // Removing by kind does not go through the selection, which now points at an empty slot.
        s.bag().RemoveItem(ItemType::FISH);
        if (beyond) s.bag().selectedItemId = 7;
        s.bag().UseSelectedItem();
        EXPECT_FALSE(windowOpen());
        EXPECT_EQ(s.bag().selectedItemId, -1);
        EXPECT_FALSE(outlined(again));
    }
}

TEST_F(ItemUse, NothingSelectedLeavesBothButtonsIdle) {
    s.give(ItemType::FISH);
    s.bag().UseSelectedItem();
    s.bag().DropSelectedItem();
    EXPECT_EQ(s.unitsOf(ItemType::FISH), 1);
    EXPECT_TRUE(windowOpen());
}

TEST_F(ItemUse, DroppingTheLastUnitEmptiesTheSlotAndKeepsTheWindowOpen) {
    const int slot = s.give(ItemType::FISH, 2);
    // Two units are dropped in two passes, leaving 1 and then 0. The slot is selected anew in each
    // pass because a drop clears the selection.
    for (int units : {1, 0}) {
        s.bag().BtnSelectItem(slot);
        s.bag().DropSelectedItem();
        EXPECT_EQ(s.unitsOf(ItemType::FISH), units);
        EXPECT_EQ(s.bag().selectedItemId, -1);
        EXPECT_FALSE(outlined(slot));
    }
    EXPECT_EQ(s.bag().backpack.GetItemById(slot), nullptr);
    EXPECT_TRUE(windowOpen());
}

} // namespace
} // namespace inventory_test
