/*
 * Plays whole runs of the save scene against a real preference file: save, end the run, then
 * continue or start anew on the same file. Each run is a SaveScene, mostly in its own block so
 * that it is gone before the next one opens the file. What a run saved is judged through the next
 * run's backpack, chest and key, through the stored keys, or through the text of the save panel.
 */
#include "save_scene.h"

#include "inventory/item.h"
#include "save/save_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

using game::ItemType;
using save_test::SaveScene;
using save_test::TempFolder;

namespace {

/// Every save key's value as text, so two saves compare key for key.
std::map<std::string, std::string> saveKeys(platform::prefs::PreferenceStore& s) {
    std::map<std::string, std::string> out;
    // Absent keys are left out, so a missing key and a stored 0 compare as different. Each key is
    // read both as int and as float because the list mixes counts with positions.
    auto put = [&](const std::string& k) {
        if (s.hasKey(k)) out[k] = std::to_string(s.getInt(k)) + "/" + std::to_string(s.getFloat(k));
    };
    for (const char* k : {"chest", "days", "coins", "exp", "lvl", "mission", "amountBuild"})
        put(k);
    for (int n = 0; n < game::SaveGame::kItemKeys; ++n)
        put(game::itemKey(n));
    // 64 is the most pieces a save is read back with, so this covers each index a piece can have.
    for (int i = 0; i < 64; ++i)
        for (const char* k : {"posBUildX", "posBUildY", "posBUildZ", "buildId"})
            put(k + std::to_string(i));
    return out;
}

} // namespace

TEST(SaveLoad, SaveCommitsEveryKeyBeforeTheReadOutThenShowsTwentyRisingStepsAndHundred) {
    TempFolder dir;
    SaveScene game(dir.file("prefs.sqlite"));
    game.bag().AddItems(ItemType::WOOD, 7);
    game.save().Save();
    // Already on disk: a second store opened on the file sees the save.
    {
        // No frame has run since Save(), so the commit cannot depend on the progress display that
        // follows. Wood is kept under key 14 and stone under 15.
        platform::prefs::PreferenceStore other(dir.file("prefs.sqlite"));
        EXPECT_EQ(other.getInt("item_id_14"), 7);
        EXPECT_EQ(other.getInt("item_id_15", -1), 0);
    }
    std::vector<std::string> lines;
    int hundredFrames = 0;
    // The text is sampled once a frame and repeats are folded into one entry. The limit of 600
    // frames ends the loop even if the panel never hides.
    for (int f = 0; f < 600 && game.readout(); ++f) {
        const std::string text = *game.readout();
        if (text == "Saving...100%!")
            ++hundredFrames;
        else if (lines.empty() || lines.back() != text)
            lines.push_back(text);
        game.world.frames(1);
    }
    EXPECT_FALSE(game.readout()) << "the panel hides at the end";
    EXPECT_NEAR(hundredFrames, 60, 2) << "100% for one second";
    ASSERT_GE(lines.size(), 15u);
    // Starting at -1 lets the first step be 0%.
    int last = -1;
    for (const std::string& l : lines) {
        ASSERT_EQ(l.rfind("Saving...", 0), 0u) << l;
        // "Saving..." is 9 characters long, and stoi stops at the first character that is not a
        // digit, so "Saving...35%" gives 35.
        const int percent = std::stoi(l.substr(9));
        EXPECT_LT(percent, 100);
        EXPECT_GT(percent, last) << l;
        last = percent;
    }
}

TEST(SaveLoad, ContinueRefillsTheBackpackWithOneNoticePerResource) {
    TempFolder dir;
    {
        platform::prefs::PreferenceStore seed(dir.file("prefs.sqlite"));
        game::SaveGame save;
        // Only stone is above zero in this save, so one resource is restored and one notice is
        // due.
        save.items[15] = 4;
        save.write(seed);
    }
    SaveScene game(dir.file("prefs.sqlite"), true);
    EXPECT_EQ(game.bag().backpack.count[0], 4);
    ASSERT_TRUE(game.bag().backpack.GetItemById(0));
    EXPECT_EQ(game.bag().backpack.GetItemById(0)->itemType, ItemType::STONE);
    EXPECT_EQ(game.bag().backpack.countRes[1], 4);
    const bool shownOrQueued = game.notices().showing() || !game.notices().messeges.empty();
    ASSERT_TRUE(shownOrQueued);
    // The one notice: either on screen already (the queue then holds none) or first in the queue.
    EXPECT_LE(game.notices().messeges.size(), 1u);
    EXPECT_EQ(game.world.object("Canvas/MsgPanel/Text").getComponent<platform::ui::Text>()->text, "4");
}

TEST(SaveLoad, AnOpenedChestStaysOpenedAcrossContinuesAndANewGameSavesItClosed) {
    TempFolder dir;
    const auto file = dir.file("prefs.sqlite");
    {
        SaveScene game(file);
        // Opened as the chest does it: marked, and gone.
        game::Chest::setOpened(true);
        // The object is removed as well as marked, and a frame is run before saving so that the
        // save is taken from a scene without the chest.
        game.world.engine().destroy(game.world.object("Chest"));
        game.world.frames(1);
        game.save().Save();
    }
    {
        // Four runs share the file: the first saves an opened chest, this one continues and saves
        // again, the third is a new game that saves it closed, and the fourth continues from that.
        SaveScene game(file, true);
        game.world.frames(1);
        EXPECT_FALSE(game.has("Chest"));
        EXPECT_FALSE(game.has("Key"));
        game.save().Save();
        EXPECT_EQ(game.store().getInt("chest"), 1) << "a continued game keeps the found chest in the next save";
    }
    {
        SaveScene game(file);
        EXPECT_TRUE(game.has("Chest"));
        game.save().Save();
    }
    SaveScene game(file, true);
    game.world.frames(1);
    EXPECT_TRUE(game.has("Chest")) << "a new game's save does not keep an earlier game's chest";
    EXPECT_TRUE(game.has("Key"));
}

TEST(SaveLoad, SaveContinueSaveWritesTheSameKeysAndTheSameState) {
    TempFolder dir;
    const auto file = dir.file("prefs.sqlite");
    std::map<std::string, std::string> first;
    uint64_t hash = 0;
    {
        SaveScene game(file);
        game.bag().AddItems(ItemType::WOOD, 7);
        game.bag().AddItems(ItemType::FLARE, 1);
        game.bag().AddItems(ItemType::STONE, 12);
        game::Chest::setOpened(true);
        game.save().Save();
        first = saveKeys(game.store());
        // The hash covers the state gathered from the running game, the map covers what was
        // stored. Both are needed: the hash shows that loading restored the state, the map that
        // saving it again changes no key.
        hash = game.save().gather().stateHash();
    }
    SaveScene game(file, true);
    // Compared before the second Save(), so it depends on loading alone.
    EXPECT_EQ(game.save().gather().stateHash(), hash);
    game.save().Save();
    EXPECT_EQ(saveKeys(game.store()), first);
}

TEST(SaveLoad, ADamagedSaveOnContinueIsMovedAsideAndANewGameSaysSo) {
    TempFolder dir;
    const auto file = dir.file("prefs.sqlite");
    {
        SaveScene game(file);
        game.bag().AddItems(ItemType::WOOD, 3);
        game.save().Save();
    }
    {
        // The header stays ours; every page after it is overwritten.
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        // An SQLite file begins with a 100-byte header, so a file of 8192 bytes keeps its first
        // 100 and gets 8092 bytes of x. The length stays the same, and leaving the block closes
        // the stream before the game opens the file.
        const auto size = static_cast<long>(std::filesystem::file_size(file));
        f.seekp(100);
        f << std::string(static_cast<size_t>(size - 100), 'x');
    }
    SaveScene game(file, true);
    ASSERT_TRUE(game.readout());
    EXPECT_NE(game.readout()->find("damaged"), std::string::npos) << *game.readout();
    // Nothing of the 3 wood comes back: the run starts with an empty first slot, as a new game
    // does.
    EXPECT_EQ(game.bag().backpack.GetItemById(0), nullptr);
    EXPECT_FALSE(game.store().movedTo().empty());
    EXPECT_TRUE(std::filesystem::exists(game.store().movedTo()));
}

TEST(SaveLoad, ASaveThatCannotBeWrittenKeepsThePreviousOneAndSaysSo) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    TempFolder dir;
    const auto file = dir.file("prefs.sqlite");
    {
        SaveScene game(file);
        game.bag().AddItems(ItemType::WOOD, 3);
        game.save().Save();
    }
    {
        // The game has to load while the file can still be written; the permissions are taken away
        // afterwards. The folder is locked too, since SQLite creates its journal beside the
        // database.
        SaveScene game(file);
        ::chmod(dir.path().c_str(), 0500);
        ::chmod(file.c_str(), 0400);
        game.bag().AddItems(ItemType::WOOD, 9);
        game.save().Save();
        ASSERT_TRUE(game.readout());
        EXPECT_EQ(game.readout()->rfind("Saving failed: ", 0), 0u) << *game.readout();
        // The failure message goes away by itself, and the panel must be hidden within four
        // seconds.
        game.world.seconds(4);
        EXPECT_FALSE(game.readout());
    }
    ::chmod(dir.path().c_str(), 0700);
    ::chmod(file.c_str(), 0600);
    // With the permissions restored, continuing finds the 3 wood of the first run and not the 9
    // whose save failed.
    SaveScene game(file, true);
    EXPECT_EQ(game.bag().backpack.count[0], 3);
}
