/*
 * Follows the mission chain from reports to progress, reward and text. A report counts only for
 * the current mission; when the needed count is reached the chain moves on at once, the completion
 * message shows for two seconds, and then the next description pops in. The first mission also
 * puts a floor into the backpack if there is one. Backpack and Localization are optional, so
 * start() builds the scene from parts, and must be called before missions() or line() is used.
 */
#include "frontend/localization.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "platform/services/device_language.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/graphic.h"
#include "progression/mission_manager.h"
#include "progression/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using game::ItemType;
using game::MissionManager;
using platform::services::SystemLanguage;

// Catalogue is inactive and holds the original that a floor reward is made from; both slots start
// empty. The text ends with a comma because more objects are joined on after it.
constexpr const char* kBackpack = R"(
  {"name": "Catalogue", "active": false, "children": [
    {"name": "FLOOR", "components": [{"type": "Item", "fields": {"itemType": "FLOOR"}}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Slot0", "components": [{"type": "Image"}, {"type": "Outline"}]},
    {"name": "Slot1", "components": [{"type": "Image"}, {"type": "Outline"}]}]},
  {"name": "Bag", "components": [{"type": "BackpackSystem", "fields": {"backpack": {"items": [null, null],
    "itemsOriginal": ["Catalogue/FLOOR:Item"], "count": [0, 0], "countRes": [0,0,0,0,0,0,0,0,0,0,0,0,0,0]},
    "backpackImgs": ["Canvas/Slot0:Image", "Canvas/Slot1:Image"]}}]},)";

// There are five descriptions but only four need counts, so the last mission, number 4, has
// nothing that could complete it.
constexpr const char* kMissions = R"(
  {"name": "Line", "components": [{"type": "Text"}]},
  {"name": "Missions", "components": [{"type": "MissionManager", "fields": {"textMission": "Line:Text",
    "missionDescription": ["Hook 3 items", "Lay a floor", "Raise a wall", "Plant a tree", "Get rescued"],
    "missionDescriptionRU": ["Выловите 3 предмета", "Постройте пол", "Поставьте стену", "Посадите дерево", "Спаситесь"],
    "missionCompleteDescr": "Mission complete!", "missionNeedCount": [3, 2, 1, 1]}}]})";

class MissionTest : public testing::Test {
protected:
    // Loads no scene yet, because each test chooses its own backpack and language.
    void SetUp() override { game::registerProgressionTypes(); }
    /// The missions, with a backpack and a Localization in `language` when asked, after their first frame.
    void start(bool backpack, std::optional<SystemLanguage> language = SystemLanguage::English) {
        std::string objects = backpack ? kBackpack : "";
        if (language) {
            // The language is chosen before the scene loads, so that Localization finds it when it
            // starts.
            world.engine().system<platform::services::DeviceLanguage>().choose(*language);
            objects += R"({"name": "Localization", "components": [{"type": "Localization"}]},)";
        }
        ASSERT_TRUE(world.load(R"({"name": "Test", "objects": [)" + objects + kMissions + "]}"));
        world.frames(1);
        ASSERT_TRUE(MissionManager::Instance);
    }
    MissionManager& missions() { return *MissionManager::Instance.get(); }
    std::string line() { return world.object("Line").getComponent<platform::ui::Text>()->text; }
    // Adds up the counts of the slots that hold a floor; empty slots are null and must be skipped
    // before their type is read.
    int floors() {
        const auto& bag = game::BackpackSystem::Instance->backpack;
        int n = 0;
        for (size_t i = 0; i < bag.items.size(); ++i)
            if (bag.items[i] && bag.items[i]->itemType == ItemType::FLOOR) n += bag.count[i];
        return n;
    }
    testing_support::TestWorld world;
};

TEST_F(MissionTest, TwoCratesOfTwoCompleteTheFirstMissionWithOneFloorThenTheNextShowsAfterTwoSeconds) {
    start(true);
    EXPECT_EQ(line(), "Hook 3 items");
    // Two reports of the three needed: they are counted, but nothing completes and no floor is
    // given.
    for (int entry = 0; entry < 2; ++entry)
        missions().MissionAction(0);
    EXPECT_EQ(missions().counted(0), 2);
    EXPECT_EQ(missions().currentMission, 0);
    EXPECT_EQ(floors(), 0);
    // The second crate: its first entry completes the mission, its second is for a mission no longer current.
    missions().MissionAction(0);
    missions().MissionAction(0);
    EXPECT_EQ(missions().currentMission, 1);
    EXPECT_TRUE(missions().completed(0));
    EXPECT_EQ(floors(), 1);
    EXPECT_EQ(line(), "Mission complete!");
    // A floor laid during the message counts for the floor mission already.
    missions().MissionAction(1);
    EXPECT_EQ(missions().counted(1), 1);
    world.seconds(1.9f);
    EXPECT_EQ(line(), "Mission complete!");
    // 1.9 s and 0.2 s together pass the two seconds of the message.
    world.seconds(0.2f);
    EXPECT_EQ(line(), "Lay a floor");
    EXPECT_TRUE(world.engine().system<platform::tween::TweenSystem>().isTweening(world.object("Line")))
        << "the description pops in";
    // Long enough for the pop-in to finish, which must leave the line at its normal size.
    world.seconds(1.1f);
    EXPECT_NEAR(world.object("Line").transform().localScale().x, 1.0f, 1e-4f);
    // With the report made during the message this is the second of two, so the floor mission
    // completes.
    missions().MissionAction(1);
    EXPECT_EQ(missions().currentMission, 2);
    EXPECT_EQ(floors(), 1) << "only the first mission gives a reward";
}

TEST_F(MissionTest, ReportsForOtherMissionsAndIdsOutsideTheCountersAreIgnored) {
    start(true);
    // The last id is the smallest int. It is written as a subtraction because 2147483648 does not
    // fit an int, so a plain minus sign would give a wider type.
    for (int id : {1, 2, 3, -1, 16, 1000, -2147483647 - 1})
        missions().MissionAction(id);
    EXPECT_EQ(missions().currentMission, 0);
    for (int id = 0; id < MissionManager::kMissionSlots; ++id)
        EXPECT_EQ(missions().counted(id), 0) << id;
    // The chain's end: the last description stays, and no report moves it.
    missions().LoadCurrentMission(4);
    // Includes 4, the current mission itself: without a need count even its own report does not
    // move the chain.
    for (int id = 0; id < 6; ++id)
        missions().MissionAction(id);
    EXPECT_EQ(missions().currentMission, 4);
    EXPECT_EQ(line(), "Get rescued");
}

// The Russian completion message appears nowhere in the scene, so it comes from the game's code.
// The other languages take both texts from the scene's default fields.
TEST_F(MissionTest, OnlyRussianHasItsOwnMissionTexts) {
    const struct {
        SystemLanguage language;
        const char* first;
        const char* complete;
    } cases[] = {
        {SystemLanguage::Russian, "Выловите 3 предмета", "Миссия выполнена!"},
        {SystemLanguage::English, "Hook 3 items", "Mission complete!"},
        {SystemLanguage::German, "Hook 3 items", "Mission complete!"},
        {SystemLanguage::Japanese, "Hook 3 items", "Mission complete!"},
        {SystemLanguage::French, "Hook 3 items", "Mission complete!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        // A new world for each language, so that neither mission progress nor Localization carries
        // over; Instance then refers to the manager in this world.
        testing_support::TestWorld fresh;
        fresh.engine().system<platform::services::DeviceLanguage>().choose(c.language);
        ASSERT_TRUE(fresh.load(std::string(R"({"name": "Test", "objects": [
            {"name": "Localization", "components": [{"type": "Localization"}]},)") +
                               kMissions + "]}"));
        fresh.frames(1);
        const auto text = [&] { return fresh.object("Line").getComponent<platform::ui::Text>()->text; };
        EXPECT_EQ(text(), c.first);
        // Mission 0 needs three reports, so the third brings up the completion message.
        for (int i = 0; i < 3; ++i)
            MissionManager::Instance->MissionAction(0);
        EXPECT_EQ(text(), c.complete);
    }
}

// Without a backpack the reward has nowhere to go, yet the mission must still complete and the
// next one must show after the message.
TEST_F(MissionTest, WithoutBackpackOrLocalizationTheChainRunsOnTheDefaultTexts) {
    start(false, std::nullopt);
    EXPECT_FALSE(Vantor::Localization::Instance);
    EXPECT_EQ(line(), "Hook 3 items");
    for (int i = 0; i < 3; ++i)
        missions().MissionAction(0);
    EXPECT_EQ(missions().currentMission, 1);
    world.seconds(2.1f);
    EXPECT_EQ(line(), "Lay a floor");
}

TEST_F(MissionTest, ASavedMissionBeyondTheDescriptionsShowsAnEmptyLineAndKeepsItsNumber) {
    start(true);
    // Descriptions cover 0 to 4. Numbers outside that range show an empty line but are not
    // clamped, so the saved number is still there afterwards.
    for (int saved : {5, 15, 99, -3}) {
        missions().LoadCurrentMission(saved);
        EXPECT_EQ(line(), "") << saved;
        EXPECT_EQ(missions().currentMission, saved);
    }
    // A mission the need counts do not cover counts but never completes.
    missions().LoadCurrentMission(5);
    for (int i = 0; i < 10; ++i)
        missions().MissionAction(5);
    EXPECT_EQ(missions().counted(5), 10);
    EXPECT_EQ(missions().currentMission, 5);
    // Going back to a covered number shows its text at once, with no message and no frame in
    // between.
    missions().LoadCurrentMission(2);
    EXPECT_EQ(line(), "Raise a wall");
}

} // namespace
