/*
 * Checks which language a scene starts in, how labels follow a change of language, and which
 * `Localization` object survives scene loads. A test picks the language the device reports, loads
 * a scene made by `scene()`, runs a frame and reads the text on the labels.
 * `Localization::Instance` holds the current language and its number `langId`, and
 * `LocalTranslate` supplies the six texts of a label. Languages without texts use number 0, which
 * is English.
 */
#include "frontend/local_translate.h"
#include "frontend/localization.h"
#include "frontend/register_types.h"
#include "platform/core/log.h"
#include "platform/services/device_language.h"
#include "platform/ui/graphic.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::services::SystemLanguage;
using Vantor::Localization;

/// A label with all six texts, and one whose German is left empty.
constexpr const char* kLabels = R"(
  {"name": "Hello", "components": [{"type": "Text", "fields": {"text": "scene text"}},
    {"type": "LocalTranslate", "fields": {"English": "Hello", "Russian": "Привет", "Portuguese": "Olá",
      "German": "Hallo", "Italian": "Ciao", "Japanese": "こんにちは"}}]},
  {"name": "Shop", "components": [{"type": "Text"},
    {"type": "LocalTranslate", "fields": {"English": "Shop", "Russian": "Магазин", "Japanese": "ショップ"}}]})";

// `localization` is the JSON object of the component's fields: "{}" keeps the defaults, while an
// empty string leaves the whole object out of the scene.
std::string scene(const std::string& localization, const char* labels = kLabels) {
    std::string objects = localization.empty() ? "" : R"({"name": "Localization", "components": [{"type":
      "Localization", "fields": )" + localization + "}]},";
    return R"({"name": "Test", "objects": [)" + objects + labels + "]}";
}

class LocalizationTest : public testing::Test {
protected:
    void SetUp() override { game::registerFrontendTypes(); }
    /// Loads `text` on a device that reports `device` and runs its first frame.
    void start(SystemLanguage device, const std::string& text) {
        // The device's language has to be set before the scene loads and runs, because the start
        // language is taken from it.
        world.engine().system<platform::services::DeviceLanguage>().choose(device);
        ASSERT_TRUE(world.load(text));
        world.frames(1);
    }
    std::string label(const char* path) { return world.object(path).getComponent<platform::ui::Text>()->text; }
    testing_support::TestWorld world;
};

TEST_F(LocalizationTest, TheStartLanguageComesFromTheDeviceUnlessTheSceneTests) {
    struct Case {
        SystemLanguage device;
        const char* fields;
        SystemLanguage language;
        int langId;
        const char* hello;
    } cases[] = {
        {SystemLanguage::French, "{}", SystemLanguage::French, 0, "Hello"},
        // A language without texts starts at 0 even where the scene set another number.
        {SystemLanguage::French, R"({"langId": 3})", SystemLanguage::French, 0, "Hello"},
        {SystemLanguage::Russian, R"({"isTest": false})", SystemLanguage::Russian, 1, "Привет"},
        {SystemLanguage::Portuguese, "{}", SystemLanguage::Portuguese, 2, "Olá"},
        {SystemLanguage::German, "{}", SystemLanguage::German, 3, "Hallo"},
        {SystemLanguage::Italian, "{}", SystemLanguage::Italian, 4, "Ciao"},
        {SystemLanguage::Japanese, "{}", SystemLanguage::Japanese, 5, "こんにちは"},
        {SystemLanguage::Russian, R"({"isTest": true, "language": "German"})", SystemLanguage::German, 3, "Hallo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case gets its own world, so an instance from the case before cannot decide the
        // language.
        testing_support::TestWorld fresh;
        fresh.engine().system<platform::services::DeviceLanguage>().choose(c.device);
        ASSERT_TRUE(fresh.load(scene(c.fields)));
        fresh.frames(1);
        // Stops the test here if there is no instance, since the next lines dereference it.
        ASSERT_TRUE(Localization::Instance);
        // `language` keeps the device's French although `langId` falls back to 0: the two agree
        // only for languages that have texts.
        EXPECT_EQ(Localization::Instance->language, c.language);
        EXPECT_EQ(Localization::Instance->langId, c.langId);
        EXPECT_EQ(fresh.object("Hello").getComponent<platform::ui::Text>()->text, c.hello);
    }
}

TEST_F(LocalizationTest, AnEmptyFieldShowsEnglishAndKeepsIt) {
    start(SystemLanguage::English, scene("{}"));
    EXPECT_EQ(label("Shop"), "Shop");
    Localization::Instance->ChangeLanguage(SystemLanguage::German);
    EXPECT_EQ(Localization::Instance->langId, 3);
    EXPECT_EQ(label("Hello"), "Hallo");
    EXPECT_EQ(label("Shop"), "Shop");
    auto* shop = world.object("Shop").getComponent<Vantor::LocalTranslate>();
    // Showing the label in German has copied the English text into the empty German field.
    EXPECT_EQ(shop->German, "Shop");
    shop->English = "Store";
    EXPECT_EQ(shop->Translate(), "Shop") << "a filled field does not follow later English";
    // Spanish has no texts, so number 0 is used. That reads the English field directly, and the
    // new "Store" appears.
    Localization::Instance->ChangeLanguage(SystemLanguage::Spanish);
    EXPECT_EQ(Localization::Instance->langId, 0);
    EXPECT_EQ(label("Shop"), "Store");
}

TEST_F(LocalizationTest, ChangingTheLanguageRelabelsHiddenLabelsToo) {
    start(SystemLanguage::English, scene("{}"));
    world.object("Hello").setActive(false);
    // The change happens while the label is inactive, so its text must be right once it is shown
    // again.
    Localization::Instance->ChangeLanguage(SystemLanguage::Japanese);
    world.object("Hello").setActive(true);
    world.frames(1);
    EXPECT_EQ(label("Hello"), "こんにちは");
    EXPECT_EQ(label("Shop"), "ショップ");
}

TEST_F(LocalizationTest, TheFirstLocalizationOutlivesSceneLoadsAndLaterOnesGo) {
    start(SystemLanguage::English, scene("{}"));
    // A raw pointer kept for comparing identity after the second load.
    Localization* first = Localization::Instance.get();
    // Japanese differs from the device's English, so a takeover by the second scene's object would
    // show in the labels and in `langId`.
    Localization::Instance->ChangeLanguage(SystemLanguage::Japanese);
    const int warnings = platform::log::count(platform::log::Level::Warning);
    // The next scene has its own Localization, which must not take over with the device's English.
    ASSERT_TRUE(world.load(scene("{}")));
    world.frames(2);
    EXPECT_EQ(Localization::Instance.get(), first);
    EXPECT_EQ(world.engine().findObjectsOfType<Localization>().size(), 1u);
    // The surplus object accounts for exactly one warning.
    EXPECT_EQ(platform::log::count(platform::log::Level::Warning), warnings + 1);
    // This label belongs to the newly loaded scene, yet it takes the language chosen in the first.
    EXPECT_EQ(label("Hello"), "こんにちは");
    EXPECT_EQ(Localization::Instance->langId, 5);
}

TEST_F(LocalizationTest, WithoutALocalizationLabelsShowEnglish) {
    // The device reports Russian, but with no `Localization` in the scene nothing applies it.
    start(SystemLanguage::Russian, scene(""));
    EXPECT_FALSE(Localization::Instance);
    EXPECT_EQ(label("Hello"), "Hello");
    EXPECT_EQ(Vantor::LocalTranslate::textOf(world.object("Hello"), "fallback"), "Hello");
    // The new object has no `LocalTranslate`, so the caller's fallback comes back. "Hello" above
    // has one, and its own text wins.
    EXPECT_EQ(Vantor::LocalTranslate::textOf(world.engine().createObject("Plain"), "fallback"), "fallback");
}

} // namespace
