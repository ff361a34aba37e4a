/*
 * Builds a small game scene from JSON text and checks what a craft on its panel costs, shows and
 * hands over. Each test starts with load(), which stocks the backpack and opens the panel, then
 * works the panel through its buttons or by direct calls and reads the result back from the scene.
 * Stock is kept twice, as counts in the slots and as counters in countRes, so the tests look at
 * both. Payment is taken when the craft starts and the product arrives when the read-out ends, so
 * frames have to run between the two.
 */
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "inventory/recept_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "progression/experience_controller.h"
#include "progression/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using game::ItemType;
using game::ReceptManager;

namespace {

// 64 frames make exactly one second, and a power of two adds up in a float without rounding.
constexpr float kDt = 1.0f / 64;

// A four-slot backpack, experience, test-mode adverts and one crafting panel with one recipe: the
// ingredient indices and amounts are given as JSON 3-vectors ("[0, 1, 0]").
std::string craftScene(const std::string& recipe, const std::string& amounts) {
    // Both strings are pasted inside a JSON list, so "[0, 1, 0], [0, 0, 0]" makes two recipes,
    // while the buttons list keeps its one entry. The default pair [0, 1, 0] and [2, 1, 0] costs 2
    // of counter 0 and 1 of counter 1; the third place names counter 0 again, with amount 0, and
    // adds nothing.
    return R"({"objects": [
  {"name": "Bag", "components": [{"type": "BackpackSystem", "fields": {
    "backpack": {"items": [null, null, null, null], "count": [0, 0, 0, 0],
      "itemsOriginal": ["Kinds/Wood:Item", "Kinds/Stone:Item", "Kinds/BlockStone:Item", "Kinds/Door:Item"]},
    "backpackImgs": ["Bag/S0:Image", "Bag/S1:Image", "Bag/S2:Image", "Bag/S3:Image"]}}],
   "children": [{"name": "S0", "components": [{"type": "Image"}]}, {"name": "S1", "components": [{"type": "Image"}]},
                {"name": "S2", "components": [{"type": "Image"}]}, {"name": "S3", "components": [{"type": "Image"}]}]},
  {"name": "Kinds", "active": false, "children": [
    {"name": "Wood", "components": [{"type": "Item", "fields": {"itemType": "WOOD"}}]},
    {"name": "Stone", "components": [{"type": "Item", "fields": {"itemType": "STONE"}}]},
    {"name": "BlockStone", "components": [{"type": "Item", "fields": {"itemType": "BLOCK_STONE"}}]},
    {"name": "Door", "components": [{"type": "Item", "fields": {"itemType": "DOOR"}}]}]},
  {"name": "Exp", "components": [{"type": "ExperienceController"}]},
  {"name": "Advertisement", "components": [{"type": "AdvertisementSO"},
    {"type": "Advertisement", "fields": {"ads": "Advertisement:AdvertisementSO"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Readout", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Workbench", "components": [
      {"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "ReceptManager", "fields": {
        "recipe": [)" +
           recipe + R"(], "numOfItems": [)" + amounts + R"(],
        "buttons": ["Canvas/Workbench/Recipe0"], "craftText": "Canvas/Readout/Text:Text",
        "craftButton": "Canvas/Workbench/Craft:Button", "rewardButton": "Canvas/Workbench/Advert:Button",
        "craftClip": "sounds/craft", "craftSource": "Canvas/Workbench:AudioSource"}}],
     "children": [
      {"name": "Recipe0", "components": [{"type": "Image"}, {"type": "Outline"}, {"type": "Button", "fields": {
        "onClick": {"target": "Canvas/Workbench:ReceptManager", "method": "SelectItem", "args": [0]}}}],
       "children": [{"name": "Tint", "components": [{"type": "Image"}]}]},
      {"name": "Craft", "components": [{"type": "Image"}, {"type": "Button", "fields": {
        "onClick": {"target": "Canvas/Workbench:ReceptManager", "method": "Craft"}}}]},
      {"name": "Advert", "components": [{"type": "Image"}, {"type": "Button", "fields": {
        "onClick": {"target": "Canvas/Workbench:ReceptManager", "method": "RewardCraft"}}}]}]}]}]})";
}

class Crafting : public testing::Test {
protected:
    /// Loads the panel with `recipe`/`amounts`, then adds `wood` WOOD and `stone` STONE.
    void load(int wood, int stone, const std::string& recipe = "[0, 1, 0]", const std::string& amounts = "[2, 1, 0]") {
        // Must come before the scene is loaded, because the JSON names its components by type.
        game::registerProgressionTypes(); // the adverts' and the backpack's types too
        // Throws instead of using ASSERT, which would only leave this helper and let the test go
        // on to use objects that are not there.
        if (!world.load(craftScene(recipe, amounts))) throw std::runtime_error("the crafting scene did not load");
        world.frames(1, kDt);
        if (wood > 0) bag().AddItems(ItemType::WOOD, wood);
        if (stone > 0) bag().AddItems(ItemType::STONE, stone);
        // Comes last because opening the panel works out the tint from the stock at that moment. A
        // test that changes countRes by hand has to open it again to see the new colour.
        panel().OpenCraftPanel();
    }
    // Looked up anew on each call, so it follows a second load() in the same test. It does not
    // test for null and is valid only after load().
    game::BackpackSystem& bag() { return *game::BackpackSystem::Instance.get(); }
    ReceptManager& panel() { return *world.object("Canvas/Workbench").getComponent<ReceptManager>(); }
    platform::ui::Button& button(const char* name) {
        return *world.object(std::string("Canvas/Workbench/") + name).getComponent<platform::ui::Button>();
    }
    // The affordable or unaffordable colour sits on the recipe button's child image, not on the
    // button's own.
    platform::Color tint() {
        return world.object("Canvas/Workbench/Recipe0/Tint").getComponent<platform::ui::Image>()->color;
    }
    bool outlined() {
        return world.object("Canvas/Workbench/Recipe0").getComponent<platform::ui::Outline>()->enabled();
    }
    std::string readout() { return world.object("Canvas/Readout/Text").getComponent<platform::ui::Text>()->text; }
    // Reads the running total for one index, which can differ from what the slots hold. The tests
    // use 0 for wood, 1 for stone and 8 for block stone.
    int counter(int i) { return bag().backpack.countRes[static_cast<size_t>(i)]; }
    /// Units of `kind` in the slots.
    int units(ItemType kind) {
        // Adds up all slots of the kind, since one kind may be spread over several; empty slots
        // hold null and are skipped.
        int n = 0;
        for (size_t i = 0; i < bag().backpack.items.size(); ++i)
            if (bag().backpack.items[i] && bag().backpack.items[i]->itemType == kind) n += bag().backpack.count[i];
        return n;
    }
    int exp() { return game::ExperienceController::Instance->curExp(); }
    // Counts plays by the path of the source object, over the whole life of the recording.
    size_t craftSounds() {
        return world.engine().system<platform::audio::AudioSystem>().recording()->playsOf("Canvas/Workbench").size();
    }
    /// Runs frames until the read-out is over, collecting each new line.
    std::vector<std::string> runReadout() {
        std::vector<std::string> lines;
        // The limit of 256 frames is 4 s, longer than a read-out may last, so a craft that never
        // ends fails the test instead of hanging it.
        for (int i = 0; i < 64 * 4 && panel().crafting(); ++i) {
            // A line stays up for several frames, so only a change is kept. The last line is
            // collected only if it is shown while crafting() is still true.
            if (lines.empty() || lines.back() != readout()) lines.push_back(readout());
            world.frames(1, kDt);
        }
        return lines;
    }

    testing_support::TestWorld world;
};

// Follows one paid craft from start to end: 2 wood and 1 stone meet the cost exactly, so both
// counters and both slot counts must drop to 0 at the press.
TEST_F(Crafting, AnAffordableRecipeChargesCountersAndSlotsThenDeliversAfterTheReadout) {
    load(2, 1);
    EXPECT_EQ(tint(), ReceptManager::kAffordableTint);
    panel().SelectItem(0);
    EXPECT_TRUE(button("Craft").interactable);
    EXPECT_TRUE(outlined());

    ASSERT_TRUE(button("Craft").press());
    EXPECT_EQ(counter(0), 0);
    EXPECT_EQ(counter(1), 0);
    EXPECT_EQ(units(ItemType::WOOD), 0);
    EXPECT_EQ(units(ItemType::STONE), 0);
    EXPECT_FALSE(button("Craft").interactable) << "crafting again needs a new selection";
    EXPECT_FALSE(outlined());
    EXPECT_TRUE(world.object("Canvas/Readout").activeSelf());
    EXPECT_EQ(units(ItemType::BLOCK_STONE), 0) << "nothing is delivered before the read-out ends";

    const float start = world.engine().time();
    const std::vector<std::string> lines = runReadout();
    EXPECT_LE(world.engine().time() - start, 3.05f);
    // Twenty lines with a percentage below 100 and the closing one. The loop below stops before
    // the last line, which has a different ending.
    ASSERT_EQ(lines.size(), 21u);
    const std::regex shape(R"(Crafting\.\.\.(\d+)%)");
    int previous = -1;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, shape)) << lines[i];
        const int value = std::stoi(m[1]);
        EXPECT_LT(value, 100);
        if (i == 0) {
            EXPECT_LE(value, 4);
        } else {
            // The bounds fit a value of 5 * i plus 0 to 4: the first is at most 4, neighbours
            // differ by 5 - 4 = 1 up to 5 + 4 = 9, and the twentieth is at most 95 + 4 = 99.
            EXPECT_GE(value - previous, 1) << lines[i];
            EXPECT_LE(value - previous, 9) << lines[i];
        }
        previous = value;
    }
    EXPECT_EQ(lines.back(), "Crafting...100%!");

    // ChoiceItem was not called, so this is the product the panel starts with.
    EXPECT_EQ(units(ItemType::BLOCK_STONE), 1);
    EXPECT_EQ(counter(8), 1);
    EXPECT_EQ(exp(), 1);
    EXPECT_EQ(craftSounds(), 1u);
    EXPECT_FALSE(world.object("Canvas/Readout").activeSelf());
    EXPECT_FALSE(world.object("Canvas/Workbench").activeSelf()) << "the panel closes itself";

    // The panel switched itself off at delivery, so it has to be made active before it can be
    // opened again.
    world.object("Canvas/Workbench").setActive(true);
    panel().OpenCraftPanel();
    EXPECT_FALSE(button("Craft").press()) << "the craft button stays off until a recipe is selected again";
}

TEST_F(Crafting, ARecipeThePlayerCannotPayIsRedAndCannotBeCrafted) {
    load(1, 1);
    EXPECT_EQ(tint(), ReceptManager::kUnaffordableTint);
    panel().SelectItem(0);
    EXPECT_FALSE(button("Craft").interactable);
    // Called directly, past the disabled button, to show that Craft() itself refuses when 1 wood
    // is held and 2 are needed.
    panel().Craft();
    EXPECT_FALSE(panel().crafting());
    EXPECT_EQ(counter(0), 1);
    EXPECT_EQ(units(ItemType::WOOD), 1);
}

TEST_F(Crafting, ABadRecipeIsNeverAffordable) {
    struct Case {
        const char* name;
        const char* recipe;
        const char* amounts;
    };
    // The stock of 2 wood and 1 stone would pay the default recipe, so each refusal comes from the
    // one bad value. A plain "have at least" test would let the negative amount through, as 1 >=
    // -1, and 1e30 does not fit an int.
    for (const Case& c : std::vector<Case>{{"a counter index above 13", "[0, 14, 0]", "[2, 1, 0]"},
                                           {"a negative counter index", "[0, -1, 0]", "[2, 1, 0]"},
                                           {"a negative amount", "[0, 1, 0]", "[2, -1, 0]"},
                                           {"an amount beyond any count", "[0, 1, 0]", "[2, 1e30, 0]"}}) {
        SCOPED_TRACE(c.name);
        // Loads a fresh scene for every case, so the counter checked at the end starts from 2 each
        // time.
        load(2, 1, c.recipe, c.amounts);
        EXPECT_EQ(tint(), ReceptManager::kUnaffordableTint);
        panel().SelectItem(0);
        EXPECT_FALSE(button("Craft").interactable);
        panel().Craft();
        EXPECT_FALSE(panel().crafting());
        EXPECT_EQ(counter(0), 2);
    }
}

// Affordability is tested at selection and once more at the press, since stock can change in
// between. Counters and slots must both cover the cost; the two halves of this test make first the
// slots and then the counter fall short.
TEST_F(Crafting, CraftTestsTheCostAgainWhenPressed) {
    load(2, 1);
    panel().SelectItem(0);
    ASSERT_TRUE(button("Craft").interactable);

    // The wood leaves the slot by another path (used, dropped, built): the counter still reads 2.
    bag().RemoveItem(ItemType::WOOD);
    // Passes whether the press is refused or is accepted without starting a craft; what matters is
    // that no craft runs.
    EXPECT_FALSE(button("Craft").press() && panel().crafting());
    EXPECT_EQ(counter(0), 2) << "slot and counter were not driven further apart";
    EXPECT_EQ(counter(1), 1);
    EXPECT_EQ(units(ItemType::STONE), 1);
    EXPECT_FALSE(button("Craft").interactable);

    // Reopening the panel with the counters short turns a stale button off too.
    bag().AddItems(ItemType::WOOD, 1);
    panel().SelectItem(0);
    ASSERT_TRUE(button("Craft").interactable);
    // Only the counter is lowered, to 1 against a cost of 2; the slots still hold enough, so the
    // refusal is due to the counter alone.
    bag().backpack.countRes[0] = 1;
    panel().OpenCraftPanel();
    EXPECT_FALSE(button("Craft").interactable);
    EXPECT_EQ(tint(), ReceptManager::kUnaffordableTint);
}

// The advert route takes its product from ChoiceItem and needs no selected recipe. The single wood
// is below the recipe's cost and must still be there afterwards, in counter and slot.
TEST_F(Crafting, RewardCraftDeliversWithoutChargeEvenWhenUnaffordable) {
    load(1, 0);
    panel().ChoiceItem(static_cast<int>(ItemType::DOOR));
    ASSERT_TRUE(button("Advert").press());
    // No frame runs between the press and this check, so the craft has to begin within the press
    // itself.
    EXPECT_TRUE(panel().crafting());
    runReadout();
    EXPECT_EQ(units(ItemType::DOOR), 1);
    EXPECT_EQ(counter(0), 1);
    EXPECT_EQ(units(ItemType::WOOD), 1);
    EXPECT_EQ(exp(), 1);
}

TEST_F(Crafting, OneCraftAtATimeAndClosingThePanelStillDelivers) {
    // Enough for two crafts, so the second is turned down because one is running and not for lack
    // of stock: 4 - 2 leaves 2 wood.
    load(4, 2);
    panel().SelectItem(0);
    ASSERT_TRUE(button("Craft").press());
    world.frames(5, kDt);
    EXPECT_FALSE(button("Recipe0").interactable);
    EXPECT_FALSE(button("Advert").interactable);
    panel().RewardCraft();
    panel().SelectItem(0);
    panel().Craft();
    EXPECT_EQ(counter(0), 2) << "nothing more was charged while the read-out ran";

    // Switching the panel off ends the read-out early, and the product must be delivered within
    // this call, since no frame follows before the checks.
    world.object("Canvas/Workbench").setActive(false);
    EXPECT_FALSE(panel().crafting());
    EXPECT_EQ(units(ItemType::BLOCK_STONE), 1) << "paid for, so handed over at once";
    EXPECT_FALSE(world.object("Canvas/Readout").activeSelf());
    // Longer than a whole read-out, so a second delivery still pending would show up.
    world.seconds(5, kDt);
    EXPECT_EQ(units(ItemType::BLOCK_STONE), 1) << "and only once";

    world.object("Canvas/Workbench").setActive(true);
    EXPECT_TRUE(button("Recipe0").interactable);
    EXPECT_TRUE(button("Advert").interactable);

    // A scene left in the middle of a read-out takes its panel down without a fault.
    panel().SelectItem(0);
    ASSERT_TRUE(button("Craft").press());
    world.frames(3, kDt);
    // Replaces the scene while a craft is running. The panel is gone after this, so panel() and
    // button() must not be used; the frames that follow would bring out anything still tied to it.
    ASSERT_TRUE(world.engine().loadSceneText(R"({"objects": []})", "empty").ok());
    world.frames(3, kDt);
}

TEST_F(Crafting, AProductThatIsNoKindARecipeWithoutButtonOrAnUnknownSelectionIsIgnored) {
    load(2, 1, "[0, 1, 0], [0, 0, 0]", "[2, 1, 0], [1, 0, 0]"); // the second recipe has no button
    // DOOR stays the product through the two calls below, whose numbers match no kind, and through
    // the selection of a recipe.
    panel().ChoiceItem(static_cast<int>(ItemType::DOOR));
    panel().ChoiceItem(99);
    panel().ChoiceItem(-1);
    panel().SelectItem(0);
    panel().SelectItem(7); // no such recipe: the selection stays
    EXPECT_EQ(panel().selectedRecipe(), 0);
    ASSERT_TRUE(button("Craft").press());
    runReadout();
    EXPECT_EQ(units(ItemType::DOOR), 1);

    world.object("Canvas/Workbench").setActive(true);
    // The first craft used up both wood, and the second recipe costs 1 of counter 0, so one more
    // is needed. Having no button of its own does not keep that recipe from being selected and
    // crafted.
    bag().AddItems(ItemType::WOOD, 1);
    panel().SelectItem(1);
    EXPECT_EQ(panel().selectedRecipe(), 1);
    EXPECT_TRUE(button("Craft").press());
}

} // namespace
