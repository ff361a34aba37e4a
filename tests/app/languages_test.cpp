// The Game scene in each language, as a player meets it: every label it shows is translated, the
// language chosen before the scene loads carries into it, and the missions speak Russian or the default.

#include "frontend/local_translate.h"
#include "frontend/localization.h"
#include "platform/core/engine.h"
#include "platform/services/device_language.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "progression/shop_system.h"
#include "shipped_scene.h"

#include "progression/experience_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace platform;
using services::SystemLanguage;

// Prefix of the paths given to text() and press(): "HealthBar/Label" is looked up as
// "Player/GameCanvas/HealthBar/Label".
constexpr const char* kCanvas = "Player/GameCanvas";

class LanguagesTest : public ShippedScene {
protected:
    // The device language has to be chosen before the scene loads, since the tests read the labels
    // right after this call without changing the language again.
    void loadGame(SystemLanguage device) {
        engine.system<services::DeviceLanguage>().choose(device);
        load("Game");
    }
    // A missing object is recorded as a failure and read as an empty string, so the test goes on.
    // An object that is found must carry a Text component.
    std::string text(const std::string& path) {
        GameObject* o = engine.find(std::string(kCanvas) + "/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<ui::Text>()->text : std::string();
    }
    // A failed ASSERT_NE leaves press() only, not the test that called it. One frame runs after
    // the press, so callers see the scene as it stands after that frame.
    void press(const std::string& path) {
        GameObject* o = engine.find(std::string(kCanvas) + "/" + path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(o->getComponent<ui::Button>()->press()) << path;
        frames(1);
    }
};

// Labels whose text a component writes, so no scene text of theirs is read.
const char* const kWrittenByCode[] = {
    "Player/GameCanvas/Progression/MissionLine", // MissionManager, in its own two sets
    "Player/GameCanvas/Progress/Level",          // ExperienceController: "Level" and the number
    "WorldCycle/WorldCanvas/DayCaption",         // DayNightCycle: "Day: " and the number
};

TEST_F(LanguagesTest, EveryLabelOfTheGameSceneHasItsSixTexts) {
    loadGame(SystemLanguage::English);
    // Explicit stack for a depth-first walk from the scene's roots. Active state is not looked at,
    // so the labels of panels that are still closed are checked too.
    std::vector<const GameObject*> open;
    for (const auto& root : engine.roots())
        open.push_back(root.get());
    int labels = 0;
    while (!open.empty()) {
        const GameObject* o = open.back();
        open.pop_back();
        for (const auto& child : o->children())
            open.push_back(child.get());
        const auto* label = o->getComponent<ui::Text>();
        // find gives the array's end for a path that is not listed, so any other result means that
        // code writes this label.
        if (!label || std::ranges::find(kWrittenByCode, o->path()) != std::end(kWrittenByCode)) continue;
        const auto* words = o->getComponent<Vantor::LocalTranslate>();
        // A byte with the high bit set counts as readable, which catches UTF-8 text such as
        // Japanese. The cast is needed because isalpha is undefined for negative char values.
        const bool readable = std::ranges::any_of(
            label->text, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
        // A label such as "500" needs no translation, but one that carries a LocalTranslate is
        // checked even without letters.
        if (!readable && !words) continue;
        SCOPED_TRACE(o->path());
        ASSERT_NE(words, nullptr) << "'" << label->text << "' has no LocalTranslate";
        for (const std::string* t :
             {&words->English, &words->Russian, &words->Portuguese, &words->German, &words->Italian, &words->Japanese})
            EXPECT_FALSE(t->empty());
        // The device is English, so the label must show exactly its English entry; a scene text
        // that drifted from its translation fails here.
        EXPECT_EQ(label->text, words->English);
        ++labels;
    }
    // Without a lower bound, a walk that found no labels would pass.
    EXPECT_GE(labels, 20);
}

TEST_F(LanguagesTest, ADeviceInJapaneseSeesJapaneseLabelsAndTheDefaultMissions) {
    loadGame(SystemLanguage::Japanese);
    EXPECT_EQ(text("HealthBar/Label"), "体力");
    EXPECT_EQ(text("Progression/ShopButton/Label"), "ショップ");
    // The missions have no Japanese set, so the line stays in the default English while the labels
    // around it change.
    EXPECT_EQ(text("Progression/MissionLine"), "Pull in 3 things from the floating debris with the hook");
    // A panel shown for the first time translates itself.
    press("Progression/ShopButton");
    EXPECT_EQ(text("Progression/ShopPanel/Title"), "ショップ");
    EXPECT_EQ(text("Progression/ShopPanel/Bundle1/Buy/Label"), "500コインで購入");
    // The level label is written by code from its translated word.
    game::ExperienceController::Instance->addExp();
    EXPECT_EQ(text("Progress/Level"), "レベル 1");
}

TEST_F(LanguagesTest, ADeviceInRussianSeesRussianLabelsAndMissions) {
    loadGame(SystemLanguage::Russian);
    // Ids follow the order English, Russian, Portuguese, German, Italian, Japanese, counted from
    // 0: Russian is 1 and Japanese 5.
    EXPECT_EQ(Vantor::Localization::Instance->langId, 1);
    EXPECT_EQ(text("OxygenBar/Label"), "Кислород");
    EXPECT_EQ(text("Progression/MissionLine"), "Вытащите крюком 3 вещи из плавающих обломков");
}

TEST_F(LanguagesTest, TheLanguageChosenBeforeTheGameLoadsCarriesIntoIt) {
    // A title scene of its own Localization, where the player picks Japanese on an English device.
    engine.system<services::DeviceLanguage>().choose(SystemLanguage::English);
    ASSERT_TRUE(engine
                    .loadSceneText(R"({"name": "Title", "objects": [
        {"name": "Localization", "components": [{"type": "Localization"}]}]})",
                                   "title")
                    .ok());
    frames(1);
    Vantor::Localization::Instance->ChangeLanguage(SystemLanguage::Japanese);
    ASSERT_TRUE(engine.loadSceneNow("Game").ok());
    frames(2);
    EXPECT_EQ(engine.findObjectsOfType<Vantor::Localization>().size(), 1u) << "the game scene's own one is gone";
    // The device is still set to English, so 5 can only come from the ChangeLanguage call made in
    // the title scene.
    EXPECT_EQ(Vantor::Localization::Instance->langId, 5);
    EXPECT_EQ(text("HungerBar/Label"), "空腹");
}

TEST_F(LanguagesTest, TheShopButtonOpensThePanelWhoseButtonsBuyTheBundles) {
    loadGame(SystemLanguage::English);
    auto* shop = game::ShopSystem::Instance.get();
    ASSERT_NE(shop, nullptr);
    press("Progression/ShopButton");
    ASSERT_TRUE(engine.find(std::string(kCanvas) + "/Progression/ShopPanel")->activeInHierarchy());
    // One coin short of the 500 on Bundle1's label: the press itself succeeds, but the purchase
    // must leave the coins untouched.
    shop->setCoins(499);
    press("Progression/ShopPanel/Bundle1/Buy");
    EXPECT_EQ(shop->coins(), 499);
    // Exactly the price of bundles 3 and 2 together, so a balance of 0 shows that both were
    // bought; a refused one would leave coins over.
    shop->setCoins(2200);
    press("Progression/ShopPanel/Bundle3/Buy");
    press("Progression/ShopPanel/Bundle2/Buy");
    EXPECT_EQ(shop->coins(), 0);
    EXPECT_EQ(text("Progression/ShopPanel/Coins/Amount"), "0");
    press("Progression/ShopPanel/Close");
    // activeSelf reads the panel's own flag, so this holds only if the panel itself was switched
    // off, not merely a parent.
    EXPECT_FALSE(engine.find(std::string(kCanvas) + "/Progression/ShopPanel")->activeSelf());
}

} // namespace
