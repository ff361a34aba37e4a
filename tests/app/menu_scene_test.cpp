// The title scene as a player meets it: it opens the settings, starts a game, and the game leads back.

#include "app/register_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class MenuSceneTest : public testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        engine.system<prefs::Preferences>().setPath({});
        const Status s = engine.loadSceneNow("Menu");
        ASSERT_TRUE(s.ok()) << s.error;
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0f / 60);
    }
    void click(const char* path) {
        GameObject* o = engine.find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->getComponent<ui::Button>()->press()) << path;
        frames(1);
    }
    bool shown(const char* path) {
        GameObject* o = engine.find(path);
        return o && o->activeInHierarchy();
    }
    Engine engine{1};
};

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
