// A save is all or nothing: cut the power at any write or sync of one, or fail any file operation of
// it, and the store holds the previous save or the new one whole, never a mix.

#include "save_scene.h"

#include "crash_vfs.h"
#include "platform/core/log.h"
#include "save/save_game.h"
#include "save_trials.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

using game::ItemType;
using game::SaveGame;
using platform::prefs::PreferenceStore;
using save_test::SaveScene;
using save_test::TempFolder;
using testing_support::CrashVfs;
using testing_support::QuietLog;

namespace {

namespace fs = std::filesystem;

// A sanitizer build forks a process of several gigabytes of shadow memory per kill and runs the store
// several times slower, so it runs fewer trials (the debug and release builds, and bench/run save, run
// the full counts).
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 250;
constexpr int kCrashPoints = 700;
#else
constexpr int kKills = 1000;
constexpr int kCrashPoints = 2000;
#endif

} // namespace

TEST(SaveStore, AProcessKilledAtAnyMomentOfSavingLeavesOneWholeEarlierSave) {
    // A killed process leaves its writes in the system's cache, so syncs do not matter here: a memory
    // file system, where there is one, spares the test a thousand rounds of them.
    std::error_code ec;
    TempFolder dir(fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path());
    const auto count = testing_support::killTrials(dir.path(), kKills, 21);
    std::printf("figure save_kill_survived %.4g ratio (%d kills, %d inside a save)\n", count.ratio(), count.trials,
                count.interrupted);
    EXPECT_EQ(count.trials, kKills);
    EXPECT_GT(count.interrupted, 0) << "no kill landed inside a save: the test tests nothing";
    EXPECT_EQ(count.survived, count.trials);
}

TEST(SaveStore, PowerLossAtAnyWriteOrSyncOfASaveLeavesTheOldSaveOrTheNewOne) {
    TempFolder dir;
    const auto count = testing_support::powerLossTrials(dir.path(), kCrashPoints);
    std::printf("figure powerloss_survived %.4g ratio (%d crash points, %ld operations a save, %d old, %d new)\n",
                count.ratio(), count.trials, count.operationsPerSave, count.oldSaves, count.newSaves);
    EXPECT_GE(count.trials, kCrashPoints);
    EXPECT_EQ(count.survived, count.trials);
    EXPECT_GT(count.oldSaves, 0);
    EXPECT_GT(count.newSaves, 0);
}

TEST(SaveStore, TheCrashShimLosesTheWritesOfACommitMadeWithoutSyncs) {
    TempFolder dir;
    const fs::path file = dir.file("prefs.sqlite");
    const auto before = testing_support::richSave(1, 40);
    CrashVfs vfs;
    QuietLog quiet;
    auto restart = [&] {
        for (const char* side : {"", "-journal"})
            fs::remove(file.string() + side);
        PreferenceStore s(file);
        before.write(s);
        ASSERT_TRUE(s.flush().ok());
        vfs.reset();
    };
    auto commitUnsynced = [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, "PRAGMA synchronous = OFF; UPDATE prefs SET value = value + 1", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    };
    restart();
    commitUnsynced();
    const auto unsyncedNew = testing_support::storedSaveHash(file);
    int mixed = 0;
    for (uint64_t round = 0; round < 50; ++round) {
        restart();
        commitUnsynced();
        vfs.powerLoss(round);
        const auto held = testing_support::storedSaveHash(file);
        mixed += held == before.stateHash() || held == unsyncedNew ? 0 : 1;
    }
    EXPECT_GT(mixed, 0) << "without syncs no write was ever lost: the power-loss trials would test nothing";
}

TEST(SaveLoad, AFailedFileOperationKeepsThePreviousSaveLoadableAndSaysSo) {
    TempFolder dir;
    const fs::path seed = dir.file("seed.sqlite"), file = dir.file("prefs.sqlite");
    {
        SaveScene game(seed);
        game.bag().AddItems(ItemType::WOOD, 3);
        game.save().Save();
    }
    CrashVfs vfs;
    QuietLog quiet;
    auto fresh = [&] {
        for (const char* side : {"", "-journal"})
            fs::remove(file.string() + side);
        fs::copy_file(seed, file);
        vfs.reset();
    };
    // Count one save's operations, opens included.
    fresh();
    long perSave = 0;
    {
        SaveScene game(file);
        game.bag().AddItems(ItemType::WOOD, 9);
        vfs.failAt(-1, 0);
        game.save().Save();
        perSave = vfs.operations();
    }
    ASSERT_GT(perSave, 4);
    int failedSaves = 0;
    for (int code : {SQLITE_FULL, SQLITE_IOERR}) {
        for (long n = 1; n <= perSave; ++n) {
            SCOPED_TRACE("operation " + std::to_string(n) + " fails with " + sqlite3_errstr(code));
            fresh();
            SaveScene game(file);
            game.bag().AddItems(ItemType::WOOD, 9);
            vfs.failAt(n, code);
            game.save().Save();
            ASSERT_TRUE(game.readout());
            const bool failed = game.readout()->rfind("Saving failed: ", 0) == 0;
            if (failed) {
                // The store's own words for the fault (a file that cannot be opened has its own).
                const std::string line = *game.readout();
                EXPECT_TRUE(line == std::string("Saving failed: ") + sqlite3_errstr(code) ||
                            line == std::string("Saving failed: ") + sqlite3_errstr(SQLITE_CANTOPEN))
                    << line;
            }
            failedSaves += failed ? 1 : 0;
            game.world.frames(30);
            EXPECT_EQ(game.bag().backpack.count[0], 9) << "the game runs on";
            // What the read-out said is what the disk holds: the previous save after a failure.
            PreferenceStore disk(file);
            EXPECT_EQ(disk.openOutcome(), PreferenceStore::OpenOutcome::Loaded);
            EXPECT_EQ(disk.getInt("item_id_14"), failed ? 3 : 12) << *game.readout();
        }
    }
    EXPECT_EQ(failedSaves, 2 * perSave) << "every failed operation is reported";
}
