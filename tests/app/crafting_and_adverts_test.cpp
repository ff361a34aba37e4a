// The Game scene's crafting panels and reward buttons as a player meets them: each is pressed with a
// finger where it shows on screen, so a wrong binding or a panel drawn over a button fails here.

#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/services/advertising.h"
#include "platform/services/desktop_advertising.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progression/experience_controller.h"
#include "progression/shop_system.h"
#include "shipped_scene.h"
#include "survival/player_vitals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;
using game::ItemType;

class GameRewardsTest : public ShippedScene {
protected:
    void SetUp() override {
        ShippedScene::SetUp();
        load();
    }
    /// An element of the player's interface.
    GameObject& widget(const std::string& path) { return object("Player/GameCanvas/" + path); }
    /// A finger down and up on the middle of the button at `path`.
    void press(const std::string& path) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(widget(path).activeInHierarchy());
        const ui::Rect r = ui::screenRect(widget(path));
        const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        auto& input = engine.system<input::InputSystem>();
        ASSERT_TRUE(input.beginTouch(0, centre).ok());
        frames(1);
        ASSERT_TRUE(input.endTouch(0, centre).ok());
        frames(1);
    }
    int units(ItemType kind) {
        const auto& b = game::BackpackSystem::Instance->backpack;
        int n = 0;
        for (size_t i = 0; i < b.items.size(); ++i)
            if (b.items[i] && b.items[i]->itemType == kind) n += b.count[i];
        return n;
    }
    int rewardedAdverts() {
        int n = 0;
        for (const auto& c : engine.system<services::Advertising>().desktop()->calls())
            n += c.operation == "show" && c.argument == "rewardedVideo";
        return n;
    }
};

TEST_F(GameRewardsTest, TheWorkbenchCraftsAStoneAxeFromWoodAndStone) {
    game::BackpackSystem::Instance->AddItems(ItemType::WOOD, 2);
    game::BackpackSystem::Instance->AddItems(ItemType::STONE, 3);
    press("Crafting/WorkbenchButton");
    ASSERT_TRUE(widget("Crafting/Workbench").activeSelf());
    EXPECT_FALSE(widget("Crafting/Furnace").activeSelf());
    press("Crafting/Workbench/Recipes/Recipe8"); // the stone axe
    press("Crafting/Workbench/Craft");
    EXPECT_EQ(units(ItemType::WOOD), 0);
    EXPECT_EQ(units(ItemType::STONE), 0);
    frames(60 * 4);
    EXPECT_EQ(units(ItemType::S_AXE), 1);
    EXPECT_EQ(game::ExperienceController::Instance->curExp(), 1);
    EXPECT_FALSE(widget("Crafting/Workbench").activeSelf());
}

TEST_F(GameRewardsTest, TheFurnaceCraftsForAnAdvertWithoutCharge) {
    press("Crafting/FurnaceButton");
    press("Crafting/Furnace/Recipes/Recipe6"); // the metal axe, unaffordable
    press("Crafting/Furnace/Advert");
    EXPECT_EQ(rewardedAdverts(), 1);
    frames(60 * 4);
    EXPECT_EQ(units(ItemType::M_AXE), 1);
}

TEST_F(GameRewardsTest, TheRewardButtonsRefillABarAndGrantCoinsAndABundle) {
    game::PlayerVitals::Instance()->healthSlider->setFillAmount(0.5f);
    frames(1); // the refill badge shows below 0.8
    press("HealthRew");
    EXPECT_FLOAT_EQ(game::PlayerVitals::Instance()->healthSlider->fillAmount(), 1);

    press("Adverts/CoinsAdvert");
    EXPECT_EQ(game::ShopSystem::Instance->coins(), 200);

    press("Adverts/FreeItemsButton");
    press("Adverts/FreeItems/Bundle1");
    EXPECT_EQ(units(ItemType::WOOD), 5);
    EXPECT_EQ(units(ItemType::STONE), 5);
    EXPECT_EQ(rewardedAdverts(), 3);
}

} // namespace
