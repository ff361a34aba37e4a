/*
 * Drives the backpack through direct calls, scene buttons and text selectors, and checks what each
 * leaves behind. Adding units touches three records: the slots, the resource counters and the
 * notice queue. Removing units changes the slots alone, so counters and notices go on telling what
 * was gained. Each test, and each row of a table, builds its own scene, so no state carries over
 * from one sequence to the next.
 */
#include "backpack_scene.h"

#include "inventory/item.h"
#include "inventory/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/selector.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

using game::BackpackSystem;
using game::ItemType;
using inventory_test::BackpackScene;

namespace {

// Expected content of one slot. The two fields are independent: a slot without a kind can still
// carry a count, as the DeleteById case shows.
struct SlotState {
    std::optional<ItemType> kind;
    int count;
};

// One sequence of backpack calls with the full state expected after it. Counters left out of the
// list are checked to be 0, so a case also fails when it raises a counter it does not name.
struct SlotCase {
    const char* name;
    std::function<void(BackpackSystem&)> act;
    std::vector<SlotState> slots;              ///< all four slots
    std::vector<std::pair<int, int>> counters; ///< counter index and value; every other counter is 0
    std::vector<std::string> notices;          ///< texts of the queued notices, in order
};

const std::vector<SlotCase>& slotCases() {
    using T = ItemType;
    constexpr int kMost = std::numeric_limits<int>::max();
    static const std::vector<SlotCase> cases{
        {"five wood go into slot 0",
         [](BackpackSystem& b) { b.AddItems(T::WOOD, 5); },
         {{T::WOOD, 5}, {{}, 0}, {{}, 0}, {{}, 0}},
         {{0, 5}},
         {"5"}},
        {"a kind stacks into the slot that holds it",
         [](BackpackSystem& b) {
             // Slot 0 ends with 2 + 3 = 5 wood although stone was added in between. Each notice
             // tells the amount of its own call, so the texts are 2, 1 and 3 and not running
             // totals.
             b.AddItems(T::WOOD, 2);
             b.AddItems(T::STONE, 1);
             b.AddItems(T::WOOD, 3);
         },
         {{T::WOOD, 5}, {T::STONE, 1}, {{}, 0}, {{}, 0}},
         {{0, 5}, {1, 1}},
         {"2", "1", "3"}},
        {"the first empty slot is reused before later ones",
         [](BackpackSystem& b) {
             // Removing the single wood frees slot 0, and metal lands there rather than in slot 2.
             // The wood counter stays at 1, since removal does not lower it.
             b.AddItems(T::WOOD, 1);
             b.AddItems(T::STONE, 1);
             b.RemoveItem(T::WOOD);
             b.AddItems(T::METAL, 2);
         },
         {{T::METAL, 2}, {T::STONE, 1}, {{}, 0}, {{}, 0}},
         {{0, 1}, {1, 1}, {2, 2}},
         {"1", "1", "2"}},
        {"a full backpack still raises the counter and the notice",
         [](BackpackSystem& b) {
             // Four kinds occupy all four slots, so the stone that follows finds no place. Its
             // four units still reach counter 1 and the notice queue.
             for (T t : {T::WOOD, T::METAL, T::COAL, T::SAND})
                 b.AddItems(t, 1);
             b.AddItems(T::STONE, 4);
         },
         {{T::WOOD, 1}, {T::METAL, 1}, {T::COAL, 1}, {T::SAND, 1}},
         {{0, 1}, {1, 4}, {2, 1}, {3, 1}, {6, 1}},
         {"1", "1", "1", "1", "4"}},
        {"RemoveItem(3, 2) takes two coal and leaves the counter",
         [](BackpackSystem& b) {
             // The first argument is the number of the kind and the second the units: 3 coal less
             // 2 leaves 1, while counter 3 keeps the 3 units gained.
             b.AddItems(T::COAL, 3);
             b.RemoveItem(3, 2);
         },
         {{T::COAL, 1}, {{}, 0}, {{}, 0}, {{}, 0}},
         {{3, 3}},
         {"3"}},
        {"RemoveItem(40, 1) takes one unit of kind 40",
         [](BackpackSystem& b) {
             // This kind has neither a counter nor a notice picture, so the slot is the one place
             // where the two units show up.
             b.AddItems(T::ROOF_METAL, 2);
             b.RemoveItem(40, 1);
         },
         {{T::ROOF_METAL, 1}, {{}, 0}, {{}, 0}, {{}, 0}},
         {},
         {}},
        {"removing the last unit empties the slot",
         [](BackpackSystem& b) {
             // Kind number 14 reaches wood, whose counter index is 0. Kind numbers and counter
             // indexes are separate numberings, even though coal has 3 in both.
             b.AddItems(T::WOOD, 1);
             b.AddItems(T::STONE, 2);
             b.RemoveItem(14, 1);
         },
         {{{}, 0}, {T::STONE, 2}, {{}, 0}, {{}, 0}},
         {{0, 1}, {1, 2}},
         {"1", "2"}},
        {"removing a kind no slot holds, or fewer than one unit, does nothing",
         [](BackpackSystem& b) {
             // Each of these four calls must leave the two wood alone: two ask for kinds that are
             // not held, and two ask for 0 and -1 units.
             b.AddItems(T::WOOD, 2);
             b.RemoveItem(T::STONE);
             b.RemoveItem(1, 3);
             b.RemoveItem(0, 0);
             b.RemoveItem(0, -1);
         },
         {{T::WOOD, 2}, {{}, 0}, {{}, 0}, {{}, 0}},
         {{0, 2}},
         {"2"}},
        {"DeleteById empties a slot but leaves its count",
         [](BackpackSystem& b) {
             // DeleteById clears the item reference and not the number beside it, so slot 0 ends
             // without a kind but with a count of 3. Index 9 lies beyond the four slots and is
             // ignored. The label refresh goes by the kind, which is why the label is expected to
             // be empty.
             b.AddItems(T::WOOD, 3);
             b.backpack.DeleteById(0);
             b.backpack.DeleteById(9);
             b.GUIUpdItemCount();
         },
         {{{}, 3}, {{}, 0}, {{}, 0}, {{}, 0}},
         {{0, 3}},
         {"3"}},
        {"adding the most units twice holds the slot and the counter at the most",
         [](BackpackSystem& b) {
             // A plain sum of the two amounts would overflow int, so slot and counter must both
             // stop at the maximum. The second notice still shows the full amount asked for.
             b.AddItems(T::WOOD, kMost);
             b.AddItems(T::WOOD, kMost);
         },
         {{T::WOOD, kMost}, {{}, 0}, {{}, 0}, {{}, 0}},
         {{0, kMost}},
         {"2147483647", "2147483647"}},
        {"removing the most units takes what there is, at once",
         [](BackpackSystem& b) {
             b.AddItems(T::WOOD, 3);
             b.AddItems(T::STONE, kMost);
             b.RemoveItem(kMost, kMost); // no such kind: nothing to walk
             // Asking for more than is held takes the 3 wood there are and empties the slot. The
             // amount has to be handled in one step, because a loop over single units would run
             // about two billion times.
             b.RemoveItem(14, kMost);
             b.RemoveItem(T::STONE);
         },
         {{{}, 0}, {T::STONE, kMost - 1}, {{}, 0}, {{}, 0}},
         {{0, 3}, {1, kMost}},
         {"3", "2147483647"}},
        {"a kind missing from the catalogue leaves the slot empty and uncounted",
         [](BackpackSystem& b) {
             // Without a catalogue entry there is nothing to put into a slot, so slot 0 keeps a
             // count of 0 and stays free for the wood. The failed add leaves no counter and no
             // notice either.
             b.AddItems(T::CUPBOARD, 2);
             b.AddItems(T::WOOD, 1);
         },
         {{T::WOOD, 1}, {{}, 0}, {{}, 0}, {{}, 0}},
         {{0, 1}},
         {"1"}},
    };
    return cases;
}

} // namespace

TEST(BackpackSystem, SlotsCountersAndNoticesFollowEachSequence) {
    for (const SlotCase& c : slotCases()) {
        SCOPED_TRACE(c.name);
        BackpackScene scene;
        BackpackSystem& bag = scene.bag();
        c.act(bag);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("slot " + std::to_string(i));
            EXPECT_EQ(scene.kindIn(i), c.slots[static_cast<size_t>(i)].kind);
            EXPECT_EQ(bag.backpack.count[static_cast<size_t>(i)], c.slots[static_cast<size_t>(i)].count);
            // An empty slot has an empty label whatever its count is, so the expected text depends
            // on the kind first.
            const std::string label = c.slots[static_cast<size_t>(i)].kind
                                          ? std::to_string(c.slots[static_cast<size_t>(i)].count)
                                          : std::string();
            EXPECT_EQ(scene.label(i).text, label);
        }
        std::vector<int> counters(game::kResourceCounterCount, 0);
        for (auto [k, v] : c.counters)
            counters[static_cast<size_t>(k)] = v;
        // Comparing the whole vector also catches a unit that went to the wrong counter.
        EXPECT_EQ(bag.backpack.countRes, counters);
        std::vector<std::string> texts;
        for (const game::Msg& m : scene.notices().messeges)
            texts.push_back(m.text);
        // No frame runs between the calls and this check, so the notice manager has not yet had an
        // update in which to take anything off the queue.
        EXPECT_EQ(texts, c.notices);
    }
}

TEST(BackpackSystem, EachKindRaisesItsCounterAndItsNoticePicture) {
    struct Row {
        ItemType kind;
        std::optional<int> counter;
        std::optional<int> picture;
    };
    // Counter and picture indexes are mapped separately. Fish has counter 11 and picture 8, stone
    // blocks have a counter but no picture, plants have a picture but no counter, and a stone axe
    // has neither.
    const Row rows[] = {
        {ItemType::WOOD, 0, 0},         {ItemType::SAND, 6, 6},
        {ItemType::BLOCK_STONE, 8, {}}, {ItemType::BLOCK_DIAMOND, 10, {}},
        {ItemType::PLANT, {}, 7},       {ItemType::FLARE, {}, 11},
        {ItemType::BLOCK_COAL, {}, {}}, {ItemType::FISH, 11, 8},
        {ItemType::SEAWEED, 12, 9},     {ItemType::MEAT, 13, 10},
        {ItemType::S_AXE, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(game::itemTypeName(r.kind)));
        BackpackScene scene;
        BackpackSystem& bag = scene.bag();
        bag.AddItems(r.kind, 3);
        std::vector<int> counters(game::kResourceCounterCount, 0);
        if (r.counter) counters[static_cast<size_t>(*r.counter)] = 3;
        EXPECT_EQ(bag.backpack.countRes, counters);
        const auto& queue = scene.notices().messeges;
        // A kind without a picture must queue nothing at all. The assertion also stops the test
        // before the checks below index an empty queue.
        ASSERT_EQ(queue.size(), r.picture ? 1u : 0u);
        if (r.picture) {
            EXPECT_EQ(queue[0].text, "3");
            EXPECT_FLOAT_EQ(queue[0].timer, 1.5f);
            EXPECT_EQ(queue[0].itemSprite.name(), bag.spriteItems[static_cast<size_t>(*r.picture)].name());
            // Two empty sprites would have equal names too, so the comparison above needs this
            // check that a picture is really there.
            EXPECT_TRUE(queue[0].itemSprite);
        }
        EXPECT_EQ(scene.kindIn(0), r.kind) << "every kind of the scene's catalogue takes a slot";
    }
}

TEST(BackpackSystem, BackpackButtonShowsPicturesTintsAndLabels) {
    BackpackScene scene;
    BackpackSystem& bag = scene.bag();
    bag.AddItems(ItemType::WOOD, 2);
    bag.AddItems(ItemType::STONE, 1);
    // Wood is removed one unit at a time until slot 0 is empty. Stone stays in slot 1, which shows
    // that later slots do not move up.
    bag.RemoveItem(ItemType::WOOD);
    bag.RemoveItem(ItemType::WOOD);
    // With an old picture planted here, the test fails if the refresh merely skips empty slots
    // instead of clearing them.
    scene.slotImage(0).sprite = bag.spriteItems[3]; // stale picture on the now empty slot
    ASSERT_TRUE(scene.world.object("Canvas/BackpackButton").getComponent<platform::ui::Button>()->press());

    EXPECT_FALSE(scene.slotImage(0).sprite);
    // Empty slots are tinted red at a quarter of full opacity. Filled slots get opaque white,
    // which leaves the colours of the picture unchanged.
    EXPECT_EQ(scene.slotImage(0).color, (platform::Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(scene.label(0).text, "");
    // The slot shows the sprite of the catalogue's item, so a changed catalogue picture reaches
    // the backpack without a second table.
    EXPECT_EQ(scene.slotImage(1).sprite, scene.world.object("Catalogue/Stone").getComponent<game::Item>()->sprite);
    EXPECT_EQ(scene.slotImage(1).sprite.name(), "sprites/items/stone");
    EXPECT_EQ(scene.slotImage(1).color, (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(scene.label(1).text, "1");
    EXPECT_EQ(scene.slotImage(3).color, (platform::Color{1, 0, 0, 0.25f}));
}

TEST(BackpackSystem, SlotButtonsMoveTheOutlineAndSelectOnlyFilledSlots) {
    BackpackScene scene;
    BackpackSystem& bag = scene.bag();
    bag.AddItems(ItemType::WOOD, 1);
    bag.AddItems(ItemType::STONE, 1);
    auto press = [&](int slot) {
        scene.world.object("Canvas/Backpack/Slot" + std::to_string(slot)).getComponent<platform::ui::Button>()->press();
    };
    auto outlineOn = [&](int slot) {
        return scene.world.object("Canvas/Backpack/Slot" + std::to_string(slot))
            .getComponent<platform::ui::Outline>()
            ->enabled();
    };
    // A selection of -1 means that no slot is selected.
    EXPECT_EQ(bag.selectedItemId, -1);

    press(1);
    EXPECT_EQ(bag.selectedItemId, 1);
    EXPECT_TRUE(outlineOn(1));
    press(0);
    EXPECT_EQ(bag.selectedItemId, 0);
    // Selecting slot 0 must also switch off the outline of slot 1, so that one slot at a time is
    // highlighted.
    EXPECT_TRUE(outlineOn(0));
    EXPECT_FALSE(outlineOn(1));
    // An empty slot switches the highlight off and keeps the earlier selection.
    press(3);
    EXPECT_EQ(bag.selectedItemId, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(outlineOn(i)) << i;
    // A slot number from a miswired button is ignored like an empty slot.
    bag.BtnSelectItem(7);
    bag.BtnSelectItem(-3);
    EXPECT_EQ(bag.selectedItemId, 0);
}

TEST(BackpackSystem, PickUpTakesOnlyAnItemInTheCentreWithinFourUnits) {
    struct Row {
        const char* name;
        platform::Vec3 wood;
        platform::Vec3 rock;
        bool pickedUp;
    };
    // The view runs along z from a height of 1.6, so z is the distance, and 3.9 and 5 lie on
    // either side of the four-unit reach. In the last row the rock at 1.5 covers the wood at 3:
    // the nearest hit decides, and the search does not go on behind it.
    const Row rows[] = {
        {"wood 2 units ahead", {0, 1.6f, 2}, {10, 1.6f, 0}, true},
        {"wood 3.9 units ahead", {0, 1.6f, 3.9f}, {10, 1.6f, 0}, true},
        {"wood 5 units ahead", {0, 1.6f, 5}, {10, 1.6f, 0}, false},
        {"wood off the centre", {1.5f, 1.6f, 2}, {10, 1.6f, 0}, false},
        {"a rock without a definition in front of the wood", {0, 1.6f, 3}, {0, 1.6f, 1.5f}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BackpackScene scene;
        BackpackSystem& bag = scene.bag();
        scene.world.object("WoodOnGround").transform().setPosition(r.wood);
        scene.world.object("Rock").transform().setPosition(r.rock);
        // Planting a wrong text proves that the labels are redrawn even when the press picks up
        // nothing.
        scene.label(0).text = "stale";
        ASSERT_TRUE(scene.world.object("Canvas/PickUpButton").getComponent<platform::ui::Button>()->press());
        // A frame passes before the checks, so that the lookups below see the scene after the
        // pick-up has taken full effect.
        scene.world.frames(1);

        EXPECT_EQ(bag.backpack.countRes[0], r.pickedUp ? 1 : 0);
        EXPECT_EQ(scene.kindIn(0), r.pickedUp ? std::optional(ItemType::WOOD) : std::nullopt);
        EXPECT_EQ(scene.label(0).text, r.pickedUp ? "1" : "") << "labels are refreshed, hit or not";
        EXPECT_EQ(scene.engine().find("WoodOnGround") == nullptr, r.pickedUp);
        EXPECT_NE(scene.engine().find("Rock"), nullptr);
    }
}

TEST(BackpackSystem, TestButtonAddsItsFixedMaterials) {
    struct Row {
        int button;
        std::vector<int> counters;
    };
    // The columns are the wood, stone and metal counters. Button 0 adds 2 wood and 3 stone, button
    // 1 adds 2 wood and 3 metal, and other numbers add nothing.
    const Row rows[] = {
        {0, {2, 3, 0}},
        {1, {2, 0, 3}},
        {2, {0, 0, 0}},
        {-1, {0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        BackpackScene scene;
        scene.bag().TestButton(r.button);
        const auto& res = scene.bag().backpack.countRes;
        EXPECT_EQ(std::vector<int>(res.begin(), res.begin() + 3), r.counters);
    }
}

TEST(BackpackSystem, RunnerSelectorsCallOverloadsAndDumpTheBackpack) {
    BackpackScene scene;
    platform::Engine& e = scene.engine();
    // Arguments arrive as JSON, where a kind may be written by its name. The two RemoveItem calls
    // below differ in their arguments, which is what picks the overload.
    ASSERT_TRUE(platform::callSelector(e, "@BackpackSystem.AddItems", platform::Json::array({"COAL", 4})).ok());
    ASSERT_TRUE(platform::callSelector(e, "@BackpackSystem.RemoveItem", platform::Json::array({3, 2})).ok());
    ASSERT_TRUE(platform::callSelector(e, "@BackpackSystem.RemoveItem", platform::Json::array({"COAL"})).ok());
    platform::Json value;
    ASSERT_TRUE(platform::readSelector(e, "Player/Camera:BackpackSystem.backpack.count[0]", value).ok());
    // The slot holds 4 - 2 - 1 = 1 coal, while counter 3, read further down, still shows the 4
    // gained. This read names the object by its path and the next ones use the @ form, and both
    // reach the same component.
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(platform::readSelector(e, "@BackpackSystem.backpack.items[0]", value).ok());
    // An object reference reads back as the object's path followed by the component type.
    EXPECT_EQ(value, "Catalogue/Coal:Item");
    ASSERT_TRUE(platform::readSelector(e, "@BackpackSystem.backpack.countRes[3]", value).ok());
    EXPECT_EQ(value, 4);
    const platform::Json dumped = platform::dumpComponent(scene.bag());
    EXPECT_EQ(dumped["selectedItemId"], -1);
    EXPECT_EQ(dumped["backpack"]["countRes"].size(), 14u);
    EXPECT_EQ(dumped["spriteItems"][11], "sprites/items/flare");
    EXPECT_EQ(platform::dumpComponent(scene.notices())["messeges"][0]["text"], "4");
    // A name that is not a kind and a number outside the range must both be refused, rather than
    // turned into some item.
    EXPECT_FALSE(platform::callSelector(e, "@BackpackSystem.AddItems", platform::Json::array({"NOT_A_KIND", 1})).ok());
    EXPECT_FALSE(platform::callSelector(e, "@BackpackSystem.AddItems", platform::Json::array({99, 1})).ok());
}

TEST(BackpackSystem, ShortArraysAndNoNoticeQueueAreSurvived) {
    // Two images but one slot entry, three counters, no notice queue and no camera.
    const std::string scene = R"({"name": "Short", "objects": [
        {"name": "Wood", "active": false, "components": [{"type": "Item", "fields": {"itemType": "WOOD"}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "A", "components": [{"type": "Image"}]}, {"name": "B", "components": [{"type": "Image"}]}]},
        {"name": "Player", "components": [{"type": "BackpackSystem", "fields": {
            "backpack": {"items": [null], "itemsOriginal": ["Wood:Item"], "count": [0], "countRes": [0, 0, 0]},
            "backpackImgs": ["Canvas/A:Image", "Canvas/B:Image"], "itemCountText": []}}]}]})";
    BackpackScene s(std::nullopt, scene);
    BackpackSystem& bag = s.bag();
    // Items and counts have one entry each, so there is one slot despite the two images. The empty
    // label list does not reduce the number.
    EXPECT_EQ(bag.slotCount(), 1);
    bag.AddItems(ItemType::WOOD, 2);
    bag.AddItems(ItemType::FISH, 1); // counter 11 is missing, and no slot is free
    bag.UpdateBackPackUI();
    bag.AddBackPack();
    // Slot 1 has an image but no entry behind it, so the press must leave the selection at -1.
    bag.BtnSelectItem(1);
    EXPECT_EQ(bag.backpack.countRes, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(bag.backpack.count, (std::vector<int>{2}));
    EXPECT_EQ(bag.selectedItemId, -1);
}
