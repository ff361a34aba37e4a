/*
 * Covers free placement, where a bed follows the aimed grid point and an overlap decides whether
 * it may be built. The fixture starts the preview in a new scene; each test aims it, runs frames
 * and reads the verdict from the preview and the build button.
 */
#include "building_scene.h"

#include "building/preview_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"

#include <gtest/gtest.h>

namespace building_test {
namespace {

using game::ItemType;
using platform::Vec3;

constexpr int kBed = 11, kFreeLayer = 10;

struct FreePlacement : testing::Test {
    void SetUp() override {
        const int slot = s.give(ItemType::BED);
        ASSERT_TRUE(s.building().StartPreviewBuilding(kBed, kFreeLayer, slot));
        s.building().offset = 0.5f;
        s.building().isSecond = true;
    }
    // Needs a running placement, as do crossShown and tint: all three go through currentPreview,
    // which is empty once a build succeeds.
    game::PreviewObject& fit() {
        return *s.building().currentPreview->gameObject().getComponent<game::PreviewObject>();
    }
    bool crossShown() { return s.building().currentPreview->find("Cross")->gameObject().activeSelf(); }
    bool buildEnabled() {
        return s.world.object("Canvas/BuildButton").getComponent<platform::ui::Button>()->interactable;
    }
    std::string tint() {
        return s.building()
            .currentPreview->gameObject()
            .getComponent<platform::render::MeshRenderer>()
            ->materials[0]
            ->name;
    }
    BuildingScene s;
};

TEST_F(FreePlacement, AnOverlapTurnsThePreviewRedWithACrossAndBlocksTheBuild) {
    // For x, 9.7 - 1 = 8.7 rounds to 9 and gives 10.
    s.aim({6, 1.6f, 0}, {9.7f, 0, 0.3f}); // grid point (10, 0.5, 0): into the obstacle
    s.world.frames(6);
    ASSERT_TRUE(s.building().currentPreview);
    EXPECT_NEAR(s.building().currentPreview->position().x, 10, 1e-4f);
    EXPECT_NEAR(s.building().currentPreview->position().y, 0.5f, 1e-4f);
    EXPECT_FALSE(fit().isBuildable);
    EXPECT_EQ(tint(), "materials/red");
    EXPECT_TRUE(crossShown());
    EXPECT_FALSE(buildEnabled());
    // The refused build leaves the placement running, so the same preview can be aimed elsewhere
    // below.
    s.building().Build();
    EXPECT_TRUE(s.building().isBuilding);
    EXPECT_EQ(s.builtCount(), 0);

    // Here 4.2 - 1 = 3.2 rounds to 3 and gives x = 4, the value recorded after the build.
    s.aim({6, 1.6f, 0}, {4.2f, 0, 0.3f}); // clear ground
    s.world.frames(6);
    EXPECT_TRUE(fit().isBuildable);
    EXPECT_EQ(tint(), "materials/green");
    EXPECT_FALSE(crossShown());
    EXPECT_TRUE(buildEnabled());
    s.building().Build();
    ASSERT_EQ(s.builtCount(), 1);
    EXPECT_NEAR(s.building().posBuildX[0], 4, 1e-4f);
    EXPECT_EQ(s.building().buildId[0], kBed);
    EXPECT_EQ(s.unitsOf(ItemType::BED), 0);
}

// The aim stays the same throughout, so the verdict has to change because the obstacle is gone,
// not because the preview moved away from it.
TEST_F(FreePlacement, ASurfaceDestroyedUnderThePreviewNoLongerBlocksIt) {
    s.aim({6, 1.6f, 0}, {9.7f, 0, 0.3f});
    s.world.frames(6);
    ASSERT_FALSE(fit().isBuildable);
    s.world.engine().destroy(s.world.object("Obstacle"));
    s.world.frames(6);
    EXPECT_TRUE(fit().isBuildable);
}

} // namespace
} // namespace building_test
