/*
 * Starts a settings panel, a camera, a sea and a music source together and checks how stored
 * preferences reach them and how the panel's own calls change them. A scene wrapper writes the
 * wanted keys, loads the scene and runs one frame; its small getters then read the result from the
 * components. Quality spreads from the panel to the engine's level, the button colours, the bloom
 * and the water, while music ends in the source's mute flag and in which of two buttons can be
 * pressed.
 */
#include "frontend/register_types.h"
#include "frontend/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/render/effects.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace platform;

// Bloom starts disabled, the water Reflective and the On button unpressable, so a test can tell a
// setting that was applied from one left alone. Other objects refer to these by path, such as
// "Panel/Q1:Image", so a renamed object needs its references changed too.
constexpr const char* kScene = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"loop": true, "playOnAwake": false}}]},
  {"name": "Sea", "components": [{"type": "WaterSurface", "fields": {"waterMode": "Reflective"}}]},
  {"name": "Camera", "components": [{"type": "Camera"}, {"type": "Bloom", "enabled": false},
                                    {"type": "CameraSettings", "fields": {"water": "Sea"}}]},
  {"name": "Panel", "components": [{"type": "Canvas"},
    {"type": "Settings", "fields": {"btns": ["Panel/Q1:Image", "Panel/Q2:Image", "Panel/Q3:Image"],
      "btnMusic": ["Panel/Off:Button", "Panel/On:Button"], "source": "Music:AudioSource"}}],
   "children": [
    {"name": "Q1", "components": [{"type": "Image"}]}, {"name": "Q2", "components": [{"type": "Image"}]},
    {"name": "Q3", "components": [{"type": "Image"}]},
    {"name": "Off", "components": [{"type": "Button"}]}, {"name": "On", "components": [{"type": "Button", "fields": {"interactable": false}}]}]}]})";

// The colour of a button that is not the chosen one: with quality 2 stored, Q1 and Q3 are white
// and Q2 is not.
constexpr Color kWhite{1, 1, 1, 1};

// An empty optional leaves its key out of the store. That differs from storing 0, which is a
// present but unusable quality.
struct Stored {
    std::optional<int> quality, music;
};

/// The panel and camera after their first frame with the given keys in the store.
class SettingsScene {
public:
    // The keys are written before the load, so they are in place when the panel starts in its
    // first frame.
    explicit SettingsScene(Stored keys) {
        game::registerFrontendTypes();
        auto& prefs = engine().system<prefs::Preferences>();
        prefs.setPath({});
        if (keys.quality) prefs.setInt("quality", *keys.quality);
        if (keys.music) prefs.setInt("music", *keys.music);
        EXPECT_TRUE(world.load(kScene));
        world.frames(1);
    }
    Engine& engine() { return world.engine(); }
    // Dereferences the result without a check, so the path and the component must both exist in
    // kScene.
    template <class T> T& get(const char* path) { return *world.object(path).getComponent<T>(); }
    Color quality(int i) { return get<ui::Image>(("Panel/Q" + std::to_string(i)).c_str()).color; }
    bool bloom() { return get<render::Bloom>("Camera").enabled(); }
    render::WaterMode water() { return get<render::WaterSurface>("Sea").waterMode; }
    bool muted() { return get<audio::AudioSource>("Music").mute; }
    bool offPressable() { return get<ui::Button>("Panel/Off").interactable; }
    bool onPressable() { return get<ui::Button>("Panel/On").interactable; }

    testing_support::TestWorld world;
};

TEST(Settings, FirstStartKeepsTheDefaultsAndPlaysMusic) {
    SettingsScene s({});
    // Level 2 here is the engine's default and not a choice made by the player. That is why bloom
    // stays off below, although a stored 2 turns it on.
    EXPECT_EQ(s.engine().system<render::QualitySettings>().level(), 2);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(s.quality(i), (Color{})) << "no button is highlighted";
    EXPECT_FALSE(s.muted());
    EXPECT_FALSE(s.bloom());
    EXPECT_EQ(s.water(), render::WaterMode::Reflective);
}

TEST(Settings, StoredQualityIsRestoredAndReachesTheCamera) {
    struct Case {
        int stored;
        int level;
        bool bloom;
        render::WaterMode water;
    };
    // The steps build on each other: bloom comes on from quality 2, and the water turns Refractive
    // only at 3.
    const Case cases[] = {{1, 1, false, render::WaterMode::Reflective},
                          {2, 2, true, render::WaterMode::Reflective},
                          {3, 3, true, render::WaterMode::Refractive}};
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.stored));
        SettingsScene s({.quality = c.stored, .music = {}});
        EXPECT_EQ(s.engine().system<render::QualitySettings>().level(), c.level);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(s.quality(i) == kWhite, i != c.stored);
        EXPECT_EQ(s.bloom(), c.bloom);
        EXPECT_EQ(s.water(), c.water);
    }
}

TEST(Settings, ACameraWithoutItsSeaSetRaisesTheScenesSea) {
    std::string scene = kScene;
    // The search text must match kScene to the character. If it did not, find would return npos
    // and replace would throw std::out_of_range.
    scene.replace(scene.find(R"({"type": "CameraSettings", "fields": {"water": "Sea"}})"),
                  std::string(R"({"type": "CameraSettings", "fields": {"water": "Sea"}})").size(),
                  R"({"type": "CameraSettings"})");
    game::registerFrontendTypes();
    testing_support::TestWorld world;
    world.engine().system<prefs::Preferences>().setPath({});
    // Quality 3 is the one that changes the water, so a Refractive sea proves the camera found it
    // without being given a reference.
    world.engine().system<prefs::Preferences>().setInt("quality", 3);
    ASSERT_TRUE(world.load(scene));
    world.frames(1);
    EXPECT_EQ(world.object("Sea").getComponent<render::WaterSurface>()->waterMode, render::WaterMode::Refractive);
}

TEST(Settings, AStoredQualityWithoutItsButtonIsIgnoredAndKept) {
    // The three buttons stand for 1 to 3, so 0 and 4 are the nearest values outside the range; -3
    // and 99 lie further off on either side.
    for (int stored : {0, 4, -3, 99}) {
        SCOPED_TRACE(stored);
        SettingsScene s({.quality = stored, .music = {}});
        EXPECT_EQ(s.engine().system<render::QualitySettings>().level(), 2);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(s.quality(i), (Color{}));
        // The stored value is left as it was and not replaced by the default level 2.
        EXPECT_EQ(s.engine().system<prefs::Preferences>().getInt("quality"), stored);
    }
}

TEST(Settings, ChoosingAQualityStoresItAndMovesTheHighlight) {
    SettingsScene s({});
    // Choosing 3 first gives the highlight something to leave: after the second call button 3 must
    // be white again and button 1 must not.
    s.get<game::Settings>("Panel").ChangeQuality(3);
    s.get<game::Settings>("Panel").ChangeQuality(1);
    EXPECT_EQ(s.engine().system<prefs::Preferences>().getInt("quality"), 1);
    EXPECT_EQ(s.engine().system<render::QualitySettings>().level(), 1);
    EXPECT_NE(s.quality(1), kWhite);
    EXPECT_EQ(s.quality(3), kWhite);
}

TEST(Settings, MusicOffIsRestoredWithOnlyTheOnButtonPressable) {
    {
        // The inner block destroys the first world before the second is built. Nothing is handed
        // over between them, so the -2 that this half proves is stored for "off" is put into the
        // restarted scene by hand.
        SettingsScene s({});
        s.get<game::Settings>("Panel").ChangeMusic(false);
        EXPECT_TRUE(s.muted());
        EXPECT_EQ(s.engine().system<prefs::Preferences>().getInt("music"), -2);
    }
    SettingsScene restarted({.quality = {}, .music = -2});
    EXPECT_TRUE(restarted.muted());
    // The button for the current state is the one that cannot be pressed, so both flags swap when
    // the music comes back on.
    EXPECT_FALSE(restarted.offPressable());
    EXPECT_TRUE(restarted.onPressable());
    restarted.get<game::Settings>("Panel").ChangeMusic(true);
    EXPECT_FALSE(restarted.muted());
    EXPECT_TRUE(restarted.offPressable());
    EXPECT_FALSE(restarted.onPressable());
    EXPECT_EQ(restarted.engine().system<prefs::Preferences>().getInt("music"), 1);
}

} // namespace
