// The save game: its reliability trials' figures, and what a save and a continue cost.
//
//   save_kill_survived    kills of a saving process (1,000) after which the store held one whole save
//   powerloss_survived    power cuts at every write and sync of a save (2,000+) that left the old or the new one
//   save_vs_bare_txn      median SaveLoad::Save of a rich game against a bare transaction of as many
//                         integer keys, side by side in this run on the same disk
//   save_ms               median SaveLoad::Save of that game
//   continue_ms           median from the key reads to the end of the first frame with the game restored

#include "app/engine_setup.h"
#include "bench/figures.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preferences.h"
#include "progression/experience_controller.h"
#include "progression/shop_system.h"
#include "save/save_game.h"
#include "save/save_load.h"
#include "save_trials.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

/// The Game scene headless on the store at `prefs`, three frames in.
std::unique_ptr<platform::Engine> startGame(const fs::path& prefs, bool continued) {
    auto engine = std::make_unique<platform::Engine>(1);
    app::Options options;
    options.headless = true;
    options.prefs = prefs.string();
    options.continueGame = continued;
    if (const platform::Status s = app::setUpEngine(*engine, options, "Game"); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return nullptr;
    }
    for (int i = 0; i < 3; ++i)
        engine->frame(1.0f / 60);
    return engine;
}

/// Fills every backpack slot with a kind of its own, and the counters of experience and coins.
void makeRich() {
    game::BackpackSystem& bag = *game::BackpackSystem::Instance.get();
    for (int kind = 14; kind < 14 + bag.slotCount(); ++kind)
        bag.AddItems(static_cast<game::ItemType>(kind), 10 + kind);
    game::ShopSystem::Instance->setCoins(4321);
    game::ExperienceController::Instance->curLvl = 7;
    game::ExperienceController::Instance->setCurExp(9);
}

/// One more unit of every kind held and one more coin, so every save has new values to write.
void changeGame() {
    game::BackpackSystem& bag = *game::BackpackSystem::Instance.get();
    for (int slot = 0; slot < bag.slotCount(); ++slot)
        if (const game::Item* item = bag.backpack.GetItemById(slot)) bag.AddItems(item->itemType, 1);
    game::ShopSystem::Instance->addCoins(1);
}

/// Keys one save of the live game writes.
int keysOf(const game::SaveGame& save) {
    return 6 + game::SaveGame::kItemKeys + 1 + 4 * static_cast<int>(save.pieces.size());
}

} // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("castaway-bench-save-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::create_directories(dir / "kill");
    fs::create_directories(dir / "power");

    const auto kills = testing_support::killTrials(dir / "kill", 1000, 7);
    bench::figure("save_kill_survived", kills.ratio(), "ratio");
    const auto power = testing_support::powerLossTrials(dir / "power", 2000);
    bench::figure("powerloss_survived", power.ratio(), "ratio");

    auto engine = startGame(dir / "game.sqlite", false);
    if (!engine || !game::SaveLoad::Instance) return 1;
    makeRich();
    game::SaveLoad& saver = *game::SaveLoad::Instance.get();
    const game::SaveGame rich = saver.gather();
    const int keys = keysOf(rich);

    platform::prefs::PreferenceStore bare(dir / "bare.sqlite");
    std::vector<std::string> bareKeys;
    for (int i = 0; i < keys; ++i)
        bareKeys.push_back("key" + std::to_string(i));
    int round = 0;
    auto bareTxn = [&] {
        ++round;
        for (const std::string& k : bareKeys)
            bare.setInt(k, round);
        (void)bare.flush();
    };
    std::vector<double> saveTimes, bareTimes;
    for (int i = 0; i < 31; ++i) {
        // Both sides change their values every round: a store keeps pages whose rows are unchanged.
        changeGame();
        auto t = Clock::now();
        saver.Save();
        saveTimes.push_back(secondsSince(t));
        t = Clock::now();
        bareTxn();
        bareTimes.push_back(secondsSince(t));
    }
    const double saveMedian = bench::median(saveTimes), bareMedian = bench::median(bareTimes);
    bench::figure("save_vs_bare_txn", saveMedian / bareMedian, "ratio");
    bench::figure("save_ms", saveMedian * 1000, "ms");
    std::fprintf(stderr, "save: %d keys; save %.3f ms, bare transaction %.3f ms\n", keys, saveMedian * 1000,
                 bareMedian * 1000);
    engine.reset();

    std::vector<double> continueTimes;
    for (int i = 0; i < 15; ++i) {
        auto fresh = startGame(dir / "game.sqlite", false);
        if (!fresh) return 1;
        auto& store = fresh->system<platform::prefs::Preferences>().store();
        const auto t = Clock::now();
        std::vector<std::string> problems;
        game::SaveLoad::Instance->restore(game::SaveGame::read(store, game::SaveLimits{}, problems));
        fresh->frame(1.0f / 60);
        continueTimes.push_back(secondsSince(t));
    }
    bench::figure("continue_ms", bench::median(continueTimes) * 1000, "ms");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
