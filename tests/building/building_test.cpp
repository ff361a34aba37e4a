/*
 * Drives the placing of pieces from start to finish: a unit goes into the backpack, the camera
 * aims, a preview starts, a frame lets the ray move it, and Build or CancelBuild ends it. The
 * tests then compare the built children, the record's arrays, the units left and the canvas
 * buttons. Placement tests make a new BuildingScene for each case, while the grid rounding and the
 * loader's check of the grid step are tested without one.
 */
#include "building_scene.h"

#include "building/preview_object.h"
#include "inventory/message_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "progression/experience_controller.h"
#include "progression/mission_manager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace building_test {
namespace {

using game::Building;
using game::ItemType;
using platform::Vec3;

// Indexes into Building's pieces and layer numbers, both tied to the fixture: reordering its
// pieces or moving its anchors to another layer means changing these too.
constexpr int kFloor = 0, kDoorWall = 4, kBed = 11;
constexpr int kFloorLayer = 11, kFreeLayer = 10;

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

/// The yaw of a rotation in 0..360. [Units: degrees]
float yawOf(const platform::Transform& t) { return std::fmod(t.eulerAngles().y + 360.0f, 360.0f); }

// The expected points follow from measuring each coordinate from 1, dividing by the step,
// rounding, scaling back and adding 1, with the lift added to y. For the bed, y = 0.2 gives -0.8,
// rounds to -1, comes back to 0 and is lifted to 0.5, while z = -2.6 gives -3.6, rounds to -4 and
// ends at -3.
TEST(BuildingGrid, RoundsToTheNearestPointHalvesToEvenAboutOne) {
    struct Case {
        Vec3 hit;
        float lift;
        Vec3 expected;
    };
    const Case cases[] = {
        {{0.5f, 1, 1}, 0, {1, 1, 1}},               // -0.5 goes to 0
        {{1.5f, 1, 1}, 0, {1, 1, 1}},               // 0.5 goes to 0
        {{2.5f, 1, 1}, 0, {3, 1, 1}},               // 1.5 goes to 2
        {{-0.5f, 1, 1}, 0, {-1, 1, 1}},             // -1.5 goes to -2
        {{3.4f, 0.2f, -2.6f}, 0.5f, {3, 0.5f, -3}}, // a bed aimed at the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit " << c.hit.x << ", " << c.hit.y << ", " << c.hit.z);
        expectNear(Building::gridPoint(c.hit, 1, c.lift), c.expected);
    }
    // With a step of 2, x is (2.4 - 1) / 2 = 0.7, which rounds to 1 and gives 3. For y and z, -0.5
    // rounds to the even 0 and gives 1.
    expectNear(Building::gridPoint({2.4f, 0, 0}, 2, 0), {3, 1, 1});
}

// Two units are given so that the one left at the end shows that a build uses exactly one. The
// position and yaw are checked on the preview and again on the piece, since the build must carry
// both over.
TEST(Building, SnapsToTheAnchorTurnedOnlyWhenItIsTaggedNorth) {
    struct Case {
        const char* anchor;
        float yaw;
    };
    for (const Case c : {Case{"Plain", 0}, Case{"North", 90}}) {
        SCOPED_TRACE(c.anchor);
        BuildingScene s;
        const int slot = s.give(ItemType::FLOOR, 2);
        const Vec3 anchor = s.world.object(std::string("Anchors/") + c.anchor).transform().position();
        s.aim({0, 1.6f, 0}, anchor);
        ASSERT_TRUE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, slot));
        s.world.frames(1);
        ASSERT_TRUE(s.building().currentPreview);
        expectNear(s.building().currentPreview->position(), anchor);
        EXPECT_NEAR(yawOf(*s.building().currentPreview), c.yaw, 1e-3f);

        s.building().Build();
        ASSERT_EQ(s.builtCount(), 1);
        const platform::Transform& piece = *s.world.object("Building").transform().child(0);
        expectNear(piece.position(), anchor);
        EXPECT_NEAR(yawOf(piece), c.yaw, 1e-3f);
        // The record grew at the old count, and one unit was used.
        EXPECT_EQ(s.building().amountBuild, 1);
        expectNear({s.building().posBuildX[0], s.building().posBuildY[0], s.building().posBuildZ[0]}, anchor);
        EXPECT_EQ(s.building().buildId[0], kFloor);
        EXPECT_EQ(s.unitsOf(ItemType::FLOOR), 1);
        EXPECT_EQ(game::ExperienceController::Instance->curExp(), 1);
        EXPECT_FALSE(s.building().isBuilding);
        EXPECT_FALSE(s.building().currentPreview);
        EXPECT_TRUE(s.shown("HookButton"));
        EXPECT_FALSE(s.shown("BuildButton"));
    }
}

// The order matters: mission 1 is current at the start, and the wall is aimed at an anchor that
// comes with the floor built before it.
TEST(Building, AFloorThenAWallCreditTheirMissions) {
    BuildingScene s;
    const int floorSlot = s.give(ItemType::FLOOR);
    const int wallSlot = s.give(ItemType::WALL);
    auto& missions = *game::MissionManager::Instance.get();
    s.aim({0, 1.6f, 0}, {0, 0, 4});
    ASSERT_TRUE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, floorSlot));
    s.world.frames(1);
    s.building().Build();
    EXPECT_EQ(missions.currentMission, 2);
    s.aim({0, 1.6f, 0}, {1.5f, 0, 4}); // the floor's east wall anchor
    // The wall is placed against layer 12, not the layer 11 that the floor anchors use.
    ASSERT_TRUE(s.building().StartPreviewBuilding(1, 12, wallSlot));
    s.world.frames(1);
    s.building().Build();
    EXPECT_EQ(s.builtCount(), 2);
    EXPECT_EQ(missions.currentMission, 3);
}

// The tag depends on the anchor the wall snapped to. The second child is checked as well, because
// it must stay untagged even when the wall is turned.
TEST(Building, TurnedDoorWallTagsItsFirstChildNorth) {
    for (const char* anchor : {"Plain", "North"}) {
        SCOPED_TRACE(anchor);
        BuildingScene s;
        const int slot = s.give(ItemType::DOOR_WALL);
        s.aim({0, 1.6f, 0}, s.world.object(std::string("Anchors/") + anchor).transform().position());
        ASSERT_TRUE(s.building().StartPreviewBuilding(kDoorWall, kFloorLayer, slot));
        s.world.frames(1);
        s.building().Build();
        ASSERT_EQ(s.builtCount(), 1);
        const platform::Transform& wall = *s.world.object("Building").transform().child(0);
        EXPECT_EQ(wall.child(0)->gameObject().tag(), std::string(anchor) == "North" ? "North" : "Untagged");
        EXPECT_EQ(wall.child(1)->gameObject().tag(), "Untagged");
    }
}

TEST(Building, CancelConsumesAndRecordsNothingAndEndsTheFreeMode) {
    BuildingScene s;
    const int slot = s.give(ItemType::BED);
    ASSERT_TRUE(s.building().StartPreviewBuilding(kBed, kFreeLayer, slot));
    // Both fields are set after the start, because starting a placement puts them back to their
    // defaults, as the end of this test shows.
    s.building().offset = 0.5f;
    s.building().isSecond = true;
    EXPECT_TRUE(s.shown("BuildButton"));
    EXPECT_TRUE(s.shown("CancelButton"));
    EXPECT_FALSE(s.shown("HookButton"));
    s.world.frames(2);

    s.building().CancelBuild();
    // A frame runs after the cancel so that a placement still being updated would show itself in
    // the checks below.
    s.world.frames(1);
    EXPECT_EQ(s.unitsOf(ItemType::BED), 1);
    EXPECT_EQ(s.building().amountBuild, 0);
    EXPECT_EQ(s.builtCount(), 0);
    EXPECT_FALSE(s.shown("BuildButton"));
    EXPECT_FALSE(s.shown("CancelButton"));
    EXPECT_TRUE(s.shown("HookButton"));
    EXPECT_FALSE(s.building().isSecond);
    EXPECT_FLOAT_EQ(s.building().offset, Building::kDefaultOffset);

    // A free placement left running does not carry its mode into a snapping one either.
    ASSERT_TRUE(s.building().StartPreviewBuilding(kBed, kFreeLayer, slot));
    s.building().offset = 0.5f;
    s.building().isSecond = true;
    const int floorSlot = s.give(ItemType::FLOOR);
    // No cancel comes between the two starts, so this call itself has to clear what the bed's
    // placement left.
    ASSERT_TRUE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, floorSlot));
    EXPECT_FALSE(s.building().isSecond);
    EXPECT_FLOAT_EQ(s.building().offset, Building::kDefaultOffset);
}

TEST(Building, BuildsOnlyWhilePlacedAndOnceAPress) {
    BuildingScene s;
    const int slot = s.give(ItemType::FLOOR, 3);
    s.building().Build(); // not placing
    EXPECT_EQ(s.builtCount(), 0);

    // Placing, but the ray has put the preview nowhere yet: nothing is built where it was made.
    s.aim({0, 1.6f, 0}, {0, 10, 4});
    // The camera looks upwards here, so the ray has no anchor to meet.
    ASSERT_TRUE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, slot));
    s.world.frames(1);
    s.building().Build();
    EXPECT_EQ(s.builtCount(), 0);
    EXPECT_TRUE(s.building().isBuilding);
    EXPECT_FALSE(s.world.object("Canvas/BuildButton").getComponent<platform::ui::Button>()->interactable);

    s.aim({0, 1.6f, 0}, {0, 0, 4});
    s.world.frames(1);
    s.building().Build();
    // The first press ended the placement, so this one finds nothing to build. One piece and 3 - 1
    // = 2 units remain.
    s.building().Build(); // the same frame
    s.world.frames(1);
    EXPECT_EQ(s.builtCount(), 1);
    EXPECT_EQ(s.building().amountBuild, 1);
    EXPECT_EQ(s.unitsOf(ItemType::FLOOR), 2);
}

// The slot number given at the start stays in range while its content changes, so Build has to
// compare the kind in the slot before it uses a unit. The bed must survive.
TEST(Building, APieceWhoseUnitIsGoneIsCancelledNotBuilt) {
    BuildingScene s;
    const int slot = s.give(ItemType::FLOOR);
    s.aim({0, 1.6f, 0}, {0, 0, 4});
    ASSERT_TRUE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, slot));
    s.world.frames(1);
    s.bag().RemoveItem(ItemType::FLOOR);
    s.bag().AddItems(ItemType::BED, 1); // another kind takes the slot
    s.building().Build();
    s.world.frames(1);
    EXPECT_EQ(s.builtCount(), 0);
    EXPECT_EQ(s.building().amountBuild, 0);
    EXPECT_FALSE(s.building().isBuilding);
    EXPECT_EQ(s.unitsOf(ItemType::BED), 1);
    EXPECT_TRUE(s.shown("HookButton"));
}

TEST(Building, AFullRecordRefusesThePieceWithANotice) {
    BuildingScene s;
    const int slot = s.give(ItemType::FLOOR, 2);
    auto& notices = *game::MessageManager::Instance.get();
    const size_t before = notices.messeges.size();

    // The count is written directly, which reaches the limit without building that many pieces.
    s.building().amountBuild = Building::kBuildLimit;
    EXPECT_FALSE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, slot));
    EXPECT_FALSE(s.building().isBuilding);
    EXPECT_FALSE(s.building().currentPreview);
    ASSERT_EQ(notices.messeges.size(), before + 1);
    EXPECT_EQ(notices.messeges.back().text, "Building limit reached");

    // Filled while placing: the build is refused and placement goes on.
    s.building().amountBuild = Building::kBuildLimit - 1;
    s.aim({0, 1.6f, 0}, {0, 0, 4});
    ASSERT_TRUE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, slot));
    s.world.frames(1);
    s.building().amountBuild = Building::kBuildLimit;
    s.building().Build();
    EXPECT_EQ(s.builtCount(), 0);
    EXPECT_TRUE(s.building().isBuilding);
    EXPECT_EQ(s.unitsOf(ItemType::FLOOR), 2);
    EXPECT_EQ(s.building().amountBuild, Building::kBuildLimit);
    // One notice for each refusal: the first came from the start, the second from the build.
    EXPECT_EQ(notices.messeges.size(), before + 2);
    // The arrays have the length of the limit from the outset, and a refused build must not
    // lengthen them.
    EXPECT_EQ(s.building().posBuildX.size(), static_cast<size_t>(Building::kBuildLimit));

    // A record one of whose arrays a script cut short ends there; nothing is written past it.
    s.building().amountBuild = 3;
    // The next entry would go to index 3, but this array now ends at index 2. The placement from
    // above is still running, so Build gets as far as looking at the record.
    s.building().posBuildY.resize(3);
    s.building().Build();
    EXPECT_EQ(s.builtCount(), 0);
    EXPECT_EQ(s.building().amountBuild, 3);
}

// The fixture has 41 pieces, so index 41 is the first past the end, and slot 3 is the last of the
// four. These cases come before the floor's preview is removed, since afterwards the floor would
// be refused for that reason instead.
TEST(Building, UnknownOrIncompletePiecesAndBadSlotsAreRefused) {
    BuildingScene s;
    const int slot = s.give(ItemType::FLOOR);
    EXPECT_FALSE(s.building().StartPreviewBuilding(-1, kFloorLayer, slot));
    EXPECT_FALSE(s.building().StartPreviewBuilding(41, kFloorLayer, slot));
    EXPECT_FALSE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, 3)); // an empty slot
    EXPECT_FALSE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, 99));
    s.building().objects[kFloor].preview = nullptr;
    EXPECT_FALSE(s.building().StartPreviewBuilding(kFloor, kFloorLayer, slot));
    s.building().objects[kDoorWall].prefab = nullptr;
    EXPECT_FALSE(s.building().StartPreviewBuilding(kDoorWall, kFloorLayer, slot));
    s.building().ChangeCurrent(500, kFloorLayer);
    s.world.frames(1);
    EXPECT_FALSE(s.building().isBuilding);
    EXPECT_FALSE(s.building().currentPreview);
}

// Uses an Engine directly, because BuildingScene throws on a failed load and would hide the status
// whose error is examined here.
TEST(Building, TheLoaderRefusesAGridStepOfZeroOrLess) {
    for (const char* step : {"0", "-1"}) {
        SCOPED_TRACE(step);
        std::string text = buildingSceneText();
        const std::string key = "\"cam\": ";
        // Puts the field just before the first "cam" key. The fixture must keep that key with this
        // exact spacing: if it is not found, insert throws out_of_range.
        text.insert(text.find(key), std::string("\"gridSize\": ") + step + ", ");
        // No BuildingScene is made here, so the types have to be registered by hand before the
        // load.
        registerSceneTypes();
        platform::Engine engine;
        const platform::Status status = engine.loadSceneText(text, "grid test");
        EXPECT_FALSE(status.ok());
        // The message must name the field, so a load that fails for another reason does not pass.
        EXPECT_NE(status.error.find("gridSize"), std::string::npos) << status.error;
    }
}

} // namespace
} // namespace building_test
