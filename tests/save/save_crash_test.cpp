// A save is all or nothing: cut the power at any write or sync of one, or fail any file operation of
// it, and the store holds the previous save or the new one whole, never a mix.

#include "save_scene.h"

#include "crash_vfs.h"
#include "platform/core/log.h"
#include "save/save_game.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>

using game::ItemType;
using game::SaveGame;
using platform::prefs::PreferenceStore;
using save_test::SaveScene;
using save_test::TempFolder;
using testing_support::CrashVfs;

namespace {

namespace fs = std::filesystem;

/// A rich game whose every value depends on `seed`, so two seeds differ in every key.
SaveGame richSave(int seed, int pieces) {
    SaveGame g;
    g.chest = seed % 2 == 1;
    g.days = 10 + seed;
    g.coins = 500 * seed;
    g.exp = seed;
    g.lvl = 1 + seed;
    g.mission = seed % 5;
    for (int n = 0; n < game::kItemTypeCount; ++n)
        g.items[static_cast<size_t>(n)] = seed * 100 + n;
    for (int i = 0; i < pieces; ++i)
        g.pieces.push_back({(seed + i) % 41, {static_cast<float>(i), static_cast<float>(seed), 0.5f}});
    return g;
}

uint64_t storedHash(const PreferenceStore& store) {
    std::vector<std::string> problems;
    return SaveGame::read(store, {}, problems).stateHash();
}

/// Silences the store's one-line warnings for the many failures a test provokes on purpose.
struct QuietLog {
    QuietLog() { platform::log::setThreshold(platform::log::Level::Error); }
    ~QuietLog() { platform::log::setThreshold(platform::log::Level::Info); }
};

} // namespace

TEST(SaveStore, PowerLossAtAnyWriteOrSyncOfASaveLeavesTheOldSaveOrTheNewOne) {
    TempFolder dir;
    const fs::path file = dir.file("prefs.sqlite");
    CrashVfs vfs;
    QuietLog quiet;
    const SaveGame before = richSave(1, 40), after = richSave(2, 64);
    const fs::path seed = dir.file("before.sqlite");
    {
        PreferenceStore s(seed);
        before.write(s);
        ASSERT_TRUE(s.flush().ok());
    }
    auto writeBefore = [&] {
        for (const char* side : {"", "-journal"})
            fs::remove(file.string() + side);
        fs::copy_file(seed, file);
        vfs.reset();
    };
    // How many writes, syncs, truncates and deletes one save makes.
    writeBefore();
    {
        PreferenceStore s(file);
        after.write(s);
        ASSERT_TRUE(s.flush().ok());
    }
    const long perSave = vfs.operations();
    ASSERT_GT(perSave, 4);

    int points = 0, survived = 0, sawOld = 0, sawNew = 0;
    for (uint64_t round = 0; points < 2000; ++round)
        // The last point cuts the power just after the commit returned.
        for (long at = 1; at <= perSave + 1; ++at) {
            writeBefore();
            vfs.crashAt(at);
            {
                PreferenceStore s(file);
                after.write(s);
                (void)s.flush();
            }
            ASSERT_EQ(vfs.crashed(), at <= perSave) << "crash point " << at;
            vfs.powerLoss(round * 1000 + static_cast<uint64_t>(at));
            PreferenceStore back(file);
            const uint64_t h = storedHash(back);
            const bool whole = back.openOutcome() == PreferenceStore::OpenOutcome::Loaded &&
                               (h == before.stateHash() || h == after.stateHash());
            EXPECT_TRUE(whole) << "crash point " << at << " of round " << round;
            ++points;
            survived += whole ? 1 : 0;
            sawOld += h == before.stateHash() ? 1 : 0;
            sawNew += h == after.stateHash() ? 1 : 0;
        }
    std::printf("figure powerloss_survived %.4g ratio (%d crash points, %ld operations a save, %d old, %d new)\n",
                static_cast<double>(survived) / points, points, perSave, sawOld, sawNew);
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);

    // The shim does lose writes: the same kind of commit made without syncs is at times neither the
    // old save nor the new one.
    auto commitUnsynced = [&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(
            sqlite3_exec(db, "PRAGMA synchronous = OFF; UPDATE prefs SET value = value + 1", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    };
    writeBefore();
    commitUnsynced();
    const uint64_t unsyncedNew = storedHash(PreferenceStore(file));
    int mixed = 0;
    for (uint64_t round = 0; round < 50; ++round) {
        writeBefore();
        commitUnsynced();
        vfs.powerLoss(round);
        PreferenceStore back(file);
        const uint64_t h = storedHash(back);
        const bool whole =
            back.openOutcome() == PreferenceStore::OpenOutcome::Loaded && (h == before.stateHash() || h == unsyncedNew);
        mixed += whole ? 0 : 1;
    }
    EXPECT_GT(mixed, 0) << "a store without syncs never lost a write: the shim tests nothing";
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
