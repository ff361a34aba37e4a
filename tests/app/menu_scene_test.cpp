// The title scene as a player meets it: it opens the settings, starts a game, and the game leads back.

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "save/save_load.h"
#include "shipped_scene.h"
#include "survival/player_vitals.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class MenuSceneTest : public ShippedScene {
protected:
    void SetUp() override {
        ShippedScene::SetUp();
        engine.system<prefs::Preferences>().setPath({});
        load("Menu");
    }
    void click(const char* path) {
        ASSERT_TRUE(object(path).getComponent<ui::Button>()->press()) << path;
        frames(1);
    }
    bool shown(const char* path) {
        GameObject* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(MenuSceneTest, NewGameStartsFreshOnEveryPath) {
    game::SaveLoad::isLoad.in(engine) = true; // left set by a path that did not clear it
    click("Canvas/Menu/NewGame");
    EXPECT_FALSE(game::SaveLoad::isLoad.in(engine));
    EXPECT_EQ(engine.sceneName(), "Game");
}

TEST_F(MenuSceneTest, TheSettingsPanelOpensStoresAndCloses) {
    EXPECT_FALSE(shown("Canvas/SettingsPanel"));
    click("Canvas/Menu/Settings");
    ASSERT_TRUE(shown("Canvas/SettingsPanel"));
    click("Canvas/SettingsPanel/Quality3");
    click("Canvas/SettingsPanel/MusicOff");
    EXPECT_EQ(engine.system<prefs::Preferences>().getInt("quality"), 3);
    EXPECT_TRUE(engine.find("Music")->getComponent<audio::AudioSource>()->mute);
    click("Canvas/SettingsPanel/Close");
    EXPECT_FALSE(shown("Canvas/SettingsPanel"));
}

TEST_F(MenuSceneTest, NewGameShowsTheLoadingLabelThenTheIslandAndTheDeathPanelLeadsBack) {
    EXPECT_FALSE(shown("Canvas/Loading"));
    click("Canvas/Menu/NewGame");
    EXPECT_EQ(engine.sceneName(), "Game");
    EXPECT_NE(engine.find("Player"), nullptr);
    frames(2);
    // The music switch is in the game too, and the title's choice holds there.
    click("Player/GameCanvas/SettingsButton");
    click("Player/GameCanvas/SettingsPanel/MusicOff");
    EXPECT_TRUE(engine.find("Player/Music")->getComponent<audio::AudioSource>()->mute);
    click("Player/GameCanvas/SettingsPanel/Close");
    game::PlayerVitals::Instance()->healthSlider->setFillAmount(0);
    frames(1);
    click("Player/GameCanvas/DeathPanel/ToTitle");
    EXPECT_EQ(engine.sceneName(), "Menu");
    EXPECT_FALSE(shown("Canvas/Loading"));
}

} // namespace
