// A saved game continued in a new run of the Game scene, as the executable runs it: the save button
// on the interface writes the game, and --continue brings back the same saved state.

#include "app/engine_setup.h"
#include "building/building.h"
#include "frontend/menu_manager.h"
#include "inventory/backpack_system.h"
#include "platform/core/engine.h"
#include "platform/ui/script_steps.h"
#include "progression/experience_controller.h"
#include "progression/shop_system.h"
#include "save/save_game.h"
#include "save/save_load.h"
#include "world/day_night_cycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test gets an empty directory for its preferences store, which the engines it starts one
// after another share.
class ContinueTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's store.
        dir = fs::temp_directory_path() / ("castaway-continue-" + std::to_string(getpid()));
        // A run that died before TearDown may have left a directory under the same id.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    /// Starts the Game scene on the test's store, continued or new.
    std::unique_ptr<platform::Engine> run(bool continued, const char* scene = "Game") {
        auto engine = std::make_unique<platform::Engine>(1);
        app::Options options;
        options.headless = true;
        options.scene = scene;
        // The same path for each engine of a test is what carries the save from the first run to
        // the second.
        options.prefs = (dir / "prefs.sqlite").string();
        options.continueGame = continued;
        options.assets = CASTAWAY_ASSET_DIR;
        const platform::Status s = app::setUpEngine(*engine, options, "Game");
        EXPECT_TRUE(s.ok()) << s.error;
        // Three frames go by before the tests look, so they see a scene that is already running.
        for (int i = 0; i < 3; ++i)
            engine->frame(1.0f / 60);
        return engine;
    }
    // Reduces the gathered state to one number, so two runs can be compared without naming each
    // field. It needs a live SaveLoad in the running scene.
    static uint64_t state() { return game::SaveLoad::Instance->gather().stateHash(); }
    fs::path dir;
};

} // namespace

TEST_F(ContinueTest, TheSaveButtonThenContinueGivesTheSavedState) {
    uint64_t saved = 0;
    {
        // The block ends this engine before the next one starts, so the second run can get the
        // values only from the store.
        auto engine = run(false);
        ASSERT_TRUE(game::SaveLoad::Instance);
        game::BackpackSystem::Instance->AddItems(game::ItemType::WOOD, 7);
        game::BackpackSystem::Instance->AddItems(game::ItemType::MEAT, 2);
        game::ShopSystem::Instance->setCoins(1234);
        game::ExperienceController::Instance->curLvl = 3;
        game::ExperienceController::Instance->setCurExp(11);
        ASSERT_TRUE(game::DayNightCycle::Instance());
        game::DayNightCycle::Instance()->days = 6;
        std::string error;
        ASSERT_TRUE(platform::ui::applyScriptStep(*engine, {{"click", "Player/GameCanvas/SaveUI/SaveButton"}}, error))
            << error;
        // Taken right after the click and before another frame, so that it describes the moment of
        // saving.
        saved = state();
        // The click's effect on the panel is looked at one frame later.
        engine->frame(1.0f / 60);
        ASSERT_TRUE(engine->find("Player/GameCanvas/SaveUI/SavePanel")->activeSelf()) << "the read-out runs";
    }
    auto engine = run(true);
    // run has already played three frames by now, so this also needs the gathered state to hold
    // still over the first frames after loading.
    EXPECT_EQ(state(), saved);
    EXPECT_EQ(game::ShopSystem::Instance->coins(), 1234);
    EXPECT_EQ(game::ExperienceController::Instance->curLvl, 3);
    EXPECT_EQ(game::ExperienceController::Instance->curExp(), 11);
    EXPECT_EQ(game::DayNightCycle::Instance()->days, 6);
    ASSERT_TRUE(game::DayNightCycle::Instance()->curDay);
    // The label is checked apart from the number, since a restored `days` does not by itself prove
    // that the text was refreshed.
    EXPECT_EQ(game::DayNightCycle::Instance()->curDay->text, "Day: 6");
    // The 2 is the two units of MEAT added before the save.
    EXPECT_EQ(game::BackpackSystem::Instance->backpack.countRes[13], 2) << "counters rebuilt from the slots";

    // Restart from inside the continued game starts a fresh one.
    game::MenuManager::restartGame(*engine);
    // The flag has to be down before the scene loads again, and the first run's 1234 coins must
    // not come back: the last check expects 0.
    EXPECT_FALSE(game::SaveLoad::isLoad.in(*engine));
    for (int i = 0; i < 3; ++i)
        engine->frame(1.0f / 60);
    EXPECT_EQ(game::ShopSystem::Instance->coins(), 0);
}

TEST_F(ContinueTest, TheTitlesContinueButtonLoadsTheSavedGame) {
    {
        auto engine = run(false);
        game::ShopSystem::Instance->setCoins(321);
        // Saves by a direct call, as the button's path is covered by the test above.
        game::SaveLoad::Instance->Save();
    }
    // continueGame is off here, so the saved coins can come back only through the Continue button.
    auto engine = run(false, "Menu");
    std::string error;
    ASSERT_TRUE(platform::ui::applyScriptStep(*engine, {{"click", "Canvas/Menu/Continue"}}, error)) << error;
    // The click asks for another scene; these frames give the change time to happen before the
    // scene's name is read.
    for (int i = 0; i < 3; ++i)
        engine->frame(1.0f / 60);
    EXPECT_EQ(engine->sceneName(), "Game");
    ASSERT_TRUE(game::ShopSystem::Instance);
    EXPECT_EQ(game::ShopSystem::Instance->coins(), 321);
}

TEST_F(ContinueTest, BuiltPiecesComeBackAtTheirPlacesInTheirOrder) {
    // The ids are indices into Building's `objects` and are deliberately out of numeric order, so
    // a load that sorted the pieces would fail the comparison.
    const int pieces[] = {0, 25, 11}; // a wooden floor, a stone wall, a bed
    {
        auto engine = run(false);
        game::Building* b = game::Building::Instance.get();
        ASSERT_TRUE(b);
        for (int i = 0; i < 3; ++i) {
            b->buildId[static_cast<size_t>(i)] = pieces[i];
            // The pieces stand at x = 1, 2 and 3 with the same y and z, so x alone tells them
            // apart.
            b->posBuildX[static_cast<size_t>(i)] = 1.0f + static_cast<float>(i);
            b->posBuildY[static_cast<size_t>(i)] = 7;
            b->posBuildZ[static_cast<size_t>(i)] = 3;
        }
        // The arrays are filled by hand and nothing is built in this run; the count tells how many
        // leading entries are in use.
        b->amountBuild = 3;
        game::SaveLoad::Instance->Save();
    }
    auto engine = run(true);
    const game::Building* b = game::Building::Instance.get();
    ASSERT_TRUE(b);
    ASSERT_EQ(b->amountBuild, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b->buildId[static_cast<size_t>(i)], pieces[i]);
        EXPECT_FLOAT_EQ(b->posBuildX[static_cast<size_t>(i)], 1.0f + static_cast<float>(i));
    }
    // Each piece stands again as a copy of its template.
    for (int i = 0; i < 3; ++i) {
        // The saved id picks the template, and a copy is found by the template's name with
        // "(Clone)" added.
        const platform::GameObject* prefab = b->objects[static_cast<size_t>(pieces[i])].prefab.get();
        ASSERT_TRUE(prefab);
        EXPECT_NE(engine->find(prefab->name() + "(Clone)"), nullptr) << prefab->name();
    }
}
