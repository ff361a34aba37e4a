/*
 * Drives the language picker in scenes built from JSON, then reads back the language index it
 * stored and the flag sprites it put on two images. A helper writes the scene text and the fixture
 * loads it, runs one frame and looks up the picker, so the picker pointer belongs to the scene
 * loaded last. The address test goes another way: it hands strings to the picker and asks the
 * engine's URL service which ones it opened or refused.
 */
#include "frontend/localization.h"
#include "frontend/main_menu.h"
#include "frontend/register_types.h"
#include "platform/core/engine.h"
#include "platform/services/device_language.h"
#include "platform/services/url_opener.h"
#include "platform/ui/graphic.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;

// The six languages and six sprites share one order, so index 0 goes with sprites/flags/en and
// index 5 with sprites/flags/ja. Replacing `languages` leaves the sprites as they are.
std::string scene(bool withLocalization,
                  const char* languages = R"(["English", "Russian", "Portuguese", "German", "Italian", "Japanese"])") {
    return std::string(R"({"objects": [)") +
           (withLocalization ? R"({"name": "Localization", "components": [{"type": "Localization"}]},)" : "") +
           R"({"name": "Flag", "components": [{"type": "Image"}]}, {"name": "Mini", "components": [{"type": "Image"}]},
    {"name": "Picker", "components": [{"type": "MainMenu", "fields": {"languages": )" +
           languages + R"(,
      "langSprites": ["sprites/flags/en", "sprites/flags/ru", "sprites/flags/pt", "sprites/flags/de", "sprites/flags/it", "sprites/flags/ja"],
      "langImage": "Flag:Image", "langImageMini": "Mini:Image"}}]}]})";
}

class MainMenuTest : public testing::Test {
protected:
    // The device language is fixed before the scene loads, so the starting language is the same on
    // whatever machine runs the tests. A failed ASSERT_TRUE leaves only this function, and
    // `picker` then keeps its old value.
    void load(bool withLocalization, const std::string& text = {}) {
        game::registerFrontendTypes();
        world.engine().system<services::DeviceLanguage>().choose(services::SystemLanguage::English);
        ASSERT_TRUE(world.load(text.empty() ? scene(withLocalization) : text));
        world.frames(1);
        picker = world.object("Picker").getComponent<Vantor::MainMenu>();
    }
    int langId() { return Vantor::Localization::Instance ? Vantor::Localization::Instance->langId : 0; }
    std::string flag() { return world.object("Flag").getComponent<ui::Image>()->sprite.name(); }

    testing_support::TestWorld world;
    Vantor::MainMenu* picker = nullptr;
};

TEST_F(MainMenuTest, ThePickerWrapsBothWaysAndShowsTheFlag) {
    load(true);
    EXPECT_EQ(flag(), "sprites/flags/en");
    // From index 0 a step back wraps to 5, the last of six; the step forward after it wraps to 0
    // again.
    picker->PrevLanguage();
    EXPECT_EQ(langId(), 5);
    EXPECT_EQ(flag(), "sprites/flags/ja");
    EXPECT_EQ(world.object("Mini").getComponent<ui::Image>()->sprite.name(), "sprites/flags/ja");
    picker->NextLanguage();
    EXPECT_EQ(langId(), 0);
    picker->NextLanguage();
    EXPECT_EQ(langId(), 1);
    EXPECT_EQ(flag(), "sprites/flags/ru");
}

TEST_F(MainMenuTest, WithoutLocalizationOrLanguagesThePickerStaysOnEnglish) {
    load(false);
    picker->NextLanguage();
    EXPECT_EQ(flag(), "sprites/flags/en");
    // The second load also refreshes `picker`, which pointed into the first scene. An empty list
    // has no index to wrap to, so both steps must leave 0.
    load(true, scene(true, "[]"));
    picker->NextLanguage();
    picker->PrevLanguage();
    EXPECT_EQ(langId(), 0);
}

TEST_F(MainMenuTest, OnlyWebAndStoreAddressesOpen) {
    load(true);
    picker->OpenURL("https://castaway-game.example/rate");
    picker->OpenURL("file:///etc/passwd");
    picker->OpenURL("javascript:alert(1)");
    const auto& opener = world.engine().system<services::UrlOpener>();
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://castaway-game.example/rate"}));
    EXPECT_EQ(opener.refused().size(), 2u);
}

} // namespace
