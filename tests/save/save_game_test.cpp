/*
 * Checks how a SaveGame turns into preference keys and back, without loading a scene. The tests
 * fill a SaveGame, write() it to a store, look at single keys or damage them, and read() it again,
 * which returns a usable save and lists in problems what it had to correct. The last test covers
 * the hash by which other tests compare whole saves.
 */
#include "save/save_game.h"

#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using game::SaveGame;
using game::SaveLimits;
using platform::prefs::PreferenceStore;

TEST(SaveGame, SevenWoodWritesItemFourteenAndZeroUnderEveryOtherKind) {
    PreferenceStore store({});
    SaveGame save;
    save.items[14] = 7;
    save.write(store);
    for (int n = 0; n < SaveGame::kItemKeys; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(store.hasKey(game::itemKey(n)));
        EXPECT_EQ(store.getInt(game::itemKey(n)), n == 14 ? 7 : 0);
    }
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store.getInt("chest", -1), 0);
    EXPECT_EQ(store.getInt("amountBuild", -1), 0);
    EXPECT_FALSE(store.hasKey("buildId0"));
}

TEST(SaveGame, ThreePiecesWriteIndicesZeroToTwoAndReadBackInOrder) {
    PreferenceStore store({});
    SaveGame save;
    // Each piece is its number and then x, y, z. The index in the key is the place in the list, so
    // posBUildZ1 holds the 3.25 of the second piece. 40 is still a valid piece number; 41 is
    // refused in the next test.
    save.pieces = {{0, {1, 0.5f, -2}}, {1, {2, 0, 3.25f}}, {40, {-7, 4, 0}}};
    save.write(store);
    EXPECT_EQ(store.getInt("amountBuild"), 3);
    EXPECT_EQ(store.getInt("buildId2"), 40);
    EXPECT_FLOAT_EQ(store.getFloat("posBUildZ1"), 3.25f);
    EXPECT_FALSE(store.hasKey("buildId3"));
    std::vector<std::string> problems;
    EXPECT_EQ(SaveGame::read(store, {}, problems), save);
    EXPECT_TRUE(problems.empty());
}

// Each case damages one value of the same good save, and read() must correct or skip just that
// entry and report one problem.
TEST(SaveGame, BadSavedValuesCostTheBadEntryOnly) {
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas in the table cannot capture anything.
        void (*spoil)(PreferenceStore&);
        void (*expect)(const SaveGame&);
    };
    const Case cases[] = {
        {"a negative piece count reads as none", [](PreferenceStore& s) { s.setInt("amountBuild", -3); },
         [](const SaveGame& g) { EXPECT_TRUE(g.pieces.empty()); }},
        {"a piece count beyond the record reads as its capacity",
         [](PreferenceStore& s) {
             // 70 piece numbers are stored, more than the 64 that fit, so the result is cut by the
             // capacity and not by running out of keys. Pieces 3 and up have no position keys,
             // which is not reported as a further problem.
             s.setInt("amountBuild", 1000);
             for (int i = 0; i < 70; ++i)
                 s.setInt("buildId" + std::to_string(i), 1);
         },
         [](const SaveGame& g) { EXPECT_EQ(g.pieces.size(), 64u); }},
        {"a piece number outside the list is skipped", [](PreferenceStore& s) { s.setInt("buildId1", 41); },
         [](const SaveGame& g) {
             // Dropping the middle one of pieces 0, 2 and 3 closes the gap, so 3 moves up to index
             // 1.
             ASSERT_EQ(g.pieces.size(), 2u);
             EXPECT_EQ(g.pieces[1].buildId, 3);
         }},
        {"a negative piece number is skipped", [](PreferenceStore& s) { s.setInt("buildId0", -1); },
         [](const SaveGame& g) { EXPECT_EQ(g.pieces.size(), 2u); }},
        {"a NaN position is skipped", [](PreferenceStore& s) { s.setFloat("posBUildY2", std::nanf("")); },
         [](const SaveGame& g) { EXPECT_EQ(g.pieces.size(), 2u); }},
        {"an infinite position is skipped",
         [](PreferenceStore& s) { s.setFloat("posBUildX0", std::numeric_limits<float>::infinity()); },
         [](const SaveGame& g) { EXPECT_EQ(g.pieces.size(), 2u); }},
        {"a mission beyond the chain is its last", [](PreferenceStore& s) { s.setInt("mission", 99); },
         [](const SaveGame& g) { EXPECT_EQ(g.mission, 4); }},
        {"a negative mission is the first", [](PreferenceStore& s) { s.setInt("mission", -5); },
         [](const SaveGame& g) { EXPECT_EQ(g.mission, 0); }},
        {"a level below 1 is 1", [](PreferenceStore& s) { s.setInt("lvl", 0); },
         [](const SaveGame& g) { EXPECT_EQ(g.lvl, 1); }},
        {"a kind beyond the catalogue is not added", [](PreferenceStore& s) { s.setInt("item_id_67", 5); },
         [](const SaveGame& g) { EXPECT_EQ(g.items[67], 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreferenceStore store({});
        SaveGame good;
        good.lvl = 2;
        good.mission = 1;
        good.items[15] = 4;
        good.pieces = {{0, {0, 0, 0}}, {2, {1, 0, 1}}, {3, {2, 0, 2}}};
        good.write(store);
        c.spoil(store);
        std::vector<std::string> problems;
        const SaveGame read = SaveGame::read(store, SaveLimits{}, problems);
        c.expect(read);
        // Exactly one also shows that the undamaged values raise no problem of their own.
        EXPECT_EQ(problems.size(), 1u);
        EXPECT_EQ(read.items[15], 4) << "the rest of the save is kept";
    }
}

TEST(SaveGame, StateHashTellsSavesApart) {
    SaveGame a, b;
    EXPECT_EQ(a.stateHash(), b.stateHash());
    // A piece made of zeros must still change the hash, so the number of pieces counts, not just
    // their values.
    b.pieces.push_back({0, {0, 0, 0}});
    EXPECT_NE(a.stateHash(), b.stateHash());
    a.items[3] = 1;
    // Resetting b drops its piece, leaving the same amount under a different item index as the
    // only difference.
    b = SaveGame{};
    b.items[4] = 1;
    EXPECT_NE(a.stateHash(), b.stateHash());
}
