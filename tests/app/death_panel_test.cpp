// The Game scene's death panel as a player meets it: the bubbles stay under it and its Restart
// button starts the game afresh.

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/interface_system.h"
#include "platform/ui/rect_transform.h"
#include "shipped_scene.h"
#include "survival/bubble_system.h"
#include "survival/player_vitals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace platform;

class DeathPanelTest : public ShippedScene {
protected:
    void SetUp() override {
        ShippedScene::SetUp();
        load();
    }
    /// Health to nothing: the next frame opens the death panel.
    void die() {
        game::PlayerVitals::Instance()->healthSlider->setFillAmount(0);
        frames(1);
        ASSERT_TRUE(object("Player/GameCanvas/DeathPanel").activeInHierarchy());
    }
};

TEST_F(DeathPanelTest, BubblesRiseUnderThePanelNotOverIt) {
    object("Player").transform().setPosition(Vec3(100, -4, 0)); // open sea, diving
    frames(30);
    die();
    const auto graphics = engine.system<ui::InterfaceSystem>().graphicsInDrawOrder();
    const auto panel = std::find_if(graphics.begin(), graphics.end(), [&](const ui::Graphic* g) {
        return &g->gameObject() == &object("Player/GameCanvas/DeathPanel");
    });
    ASSERT_NE(panel, graphics.end());
    int bubbles = 0;
    for (auto it = graphics.begin(); it != graphics.end(); ++it) {
        if (!(*it)->gameObject().getComponent<game::Bubble>()) continue;
        ++bubbles;
        EXPECT_LT(it, panel) << "a bubble drawn over the death panel";
    }
    EXPECT_GT(bubbles, 0);
}

TEST_F(DeathPanelTest, RestartUnderAFingerStartsTheGameAfresh) {
    object("Player").transform().setPosition(Vec3(100, -4, 0));
    frames(30);
    die();
    const ui::Rect button = ui::screenRect(object("Player/GameCanvas/DeathPanel/Restart"));
    const Vec2 centre{button.x + button.width / 2, button.y + button.height / 2};
    auto& input = engine.system<input::InputSystem>();
    ASSERT_TRUE(input.beginTouch(0, centre).ok());
    frames(1);
    ASSERT_TRUE(input.endTouch(0, centre).ok());
    frames(2); // the press loads the scene at the end of its frame

    EXPECT_FALSE(object("Player/GameCanvas/DeathPanel").activeSelf());
    ASSERT_NE(game::PlayerVitals::Instance(), nullptr);
    EXPECT_FLOAT_EQ(game::PlayerVitals::Instance()->health(), 1);
    EXPECT_GT(object("Player").transform().position().y, 0) << "back on the island";
    EXPECT_FALSE(object("Player/GameCanvas/Bubbles").activeSelf());
}

} // namespace
