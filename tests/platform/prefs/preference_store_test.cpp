/*
 * Runs the preference store against real SQLite files in temporary folders and judges it by what
 * is left behind: values read by a later store, the open outcome, the raw bytes on disk and the
 * number of logged warnings. Many stores live in inner blocks because leaving the block runs the
 * destructor, which commits pending changes without a flush() call, and the checks after it depend
 * on that commit. Files that cannot be used as they are fall into two groups: damaged ones are
 * renamed and replaced, while foreign, newer, locked or unreachable ones stay as they are and
 * values live in memory. The last test needs no file; it changes environment variables and puts
 * them back.
 */
#include "platform/prefs/preference_store.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::prefs {
namespace {

namespace fs = std::filesystem;

/// A fresh folder per test, removed afterwards.
class PrefsDir : public ::testing::Test {
protected:
    // The process id and test name together keep parallel runs apart. The folder is cleared first
    // because a crashed run with the same id may have left one behind.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("castaway-prefs-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path file() const { return m_dir / "prefs.sqlite"; }
    // A file that cannot be opened reads as an empty string, since the iterator then starts at its
    // end.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The stream is a temporary, so it is flushed and closed by the end of the statement and a
    // store may open the file straight away.
    static void write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Matches by prefix, so prefs.sqlite itself is not counted. Directory order is unspecified;
    // callers expect at most one result.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(m_dir))
            if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) out.push_back(e.path());
        return out;
    }

    fs::path m_dir;
};

TEST_F(PrefsDir, ValuesWrittenByOneProcessAreReadByTheNext) {
    {
        // Scoped so that the store is gone before fork(): an open SQLite connection must not be
        // carried into a child process.
        PreferenceStore seed(file());
        seed.setInt("stale", 5);
        ASSERT_TRUE(seed.flush().ok());
    }
    // The child leaves through the destructor only, as the game does at exit.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            PreferenceStore store(file());
            store.setInt("coins", 1250);
            store.setInt("music", -2);
            store.setFloat("posBUildX0", -3.25f);
            // SQLite turns a NaN bound as a floating-point value into NULL, so this one tests how
            // the store encodes floats.
            store.setFloat("nan", std::nanf(""));
            store.setFloat("tiny", 1.0e-30f);
            store.deleteKey("stale");
        }
        // _exit() ends the child here. Otherwise it would go on into the parent's checks and
        // TearDown(), deleting the folder while the parent still needs it.
        _exit(0);
    }
    int status = 0;
    // Waiting also sets the order: the child's commit is complete before the parent opens the
    // file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    PreferenceStore store(file());
    EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::Loaded);
    EXPECT_EQ(store.getInt("coins"), 1250);
    EXPECT_EQ(store.getInt("music"), -2);
    EXPECT_EQ(store.getFloat("posBUildX0"), -3.25f);
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    // Exact equality is intended. Text with a fixed number of decimals would turn this value into
    // 0.
    EXPECT_EQ(store.getFloat("tiny"), 1.0e-30f);
    // The key was already in the file from the seed store, so the child's deletion had to remove a
    // stored value, not just cancel a pending one.
    EXPECT_FALSE(store.hasKey("stale"));
}

TEST_F(PrefsDir, MissingKeysAndOtherKindsReadTheFallback) {
    PreferenceStore store(file());
    EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::Created);
    store.setInt("quality", 3);
    store.setFloat("volume", 0.5f);

    EXPECT_EQ(store.getInt("never"), 0);
    EXPECT_EQ(store.getFloat("never"), 0.0f);
    EXPECT_EQ(store.getInt("never", 7), 7);
    EXPECT_FALSE(store.hasKey("never"));
    // A key holds one kind: reading it as the other kind is a miss.
    EXPECT_EQ(store.getFloat("quality"), 0.0f);
    EXPECT_EQ(store.getInt("volume"), 0);
    EXPECT_TRUE(store.hasKey("quality"));
    // Overwriting with the other kind replaces the value.
    store.setFloat("quality", 2.5f);
    // The earlier int 3 must be gone, not hidden beside the float.
    EXPECT_EQ(store.getInt("quality"), 0);
    EXPECT_EQ(store.getFloat("quality"), 2.5f);
}

TEST_F(PrefsDir, DeletionsReachTheFileAndFlushOnlyWritesChanges) {
    {
        PreferenceStore store(file());
        for (int i = 0; i < 5; ++i)
            store.setInt("k" + std::to_string(i), i);
        ASSERT_TRUE(store.flush().ok());
        EXPECT_EQ(store.pendingChanges(), 0u);

        // Another writer adds a key meanwhile: our flush carries only our own changes.
        {
            // Opened and destroyed while `store` is still alive, so `store` never sees this key in
            // its own values. Had its next flush rewritten the whole table from memory, "other"
            // would be missing when the file is read again below.
            PreferenceStore other(file());
            other.setInt("other", 9);
        }
        store.deleteKey("k1");
        store.setInt("k2", 20);
        ASSERT_TRUE(store.flush().ok());
    }
    {
        PreferenceStore store(file());
        EXPECT_EQ(store.getInt("other"), 9);
        EXPECT_FALSE(store.hasKey("k1"));
        EXPECT_EQ(store.getInt("k2"), 20);
        EXPECT_EQ(store.getInt("k4"), 4);
        // Order matters when these pending changes are committed: the clearing must come before
        // the insert of "after", or the new key would be wiped too. "other" goes as well, although
        // a different store wrote it.
        store.deleteAll();
        store.setInt("after", 1);
    }
    PreferenceStore store(file());
    EXPECT_FALSE(store.hasKey("k4"));
    EXPECT_FALSE(store.hasKey("other"));
    EXPECT_EQ(store.getInt("after"), 1);
}

TEST_F(PrefsDir, KeysAreDataNotSql) {
    // Pasted into SQL text, the single quote would end a string literal and the rest would run as
    // a statement. The key has to come back unchanged, and "plain" shows that the table survived.
    const std::string nasty = "x'); DROP TABLE prefs; --\"";
    {
        PreferenceStore store(file());
        store.setInt(nasty, 42);
        store.setInt("plain", 1);
    }
    PreferenceStore store(file());
    EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::Loaded);
    EXPECT_EQ(store.getInt(nasty), 42);
    EXPECT_EQ(store.getInt("plain"), 1);
}

// Writes a valid SQLite database that is not ours.
std::string foreignDatabase(const fs::path& scratch, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closed before reading, so that the file holds the finished database. The scratch file is
    // then removed, because later checks count the files in the folder.
    sqlite3_close(db);
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(scratch);
    return bytes;
}

TEST_F(PrefsDir, DamagedFilesAreKeptAsideAndTheStoreStartsEmpty) {
    std::string intact;
    {
        PreferenceStore store(file());
        // Enough long keys for many pages, so half the file loses real data.
        for (int i = 0; i < 400; ++i)
            store.setInt("item_id_" + std::string(60, 'x') + std::to_string(i), i);
    }
    intact = read(file());
    // The keys are 69 to 71 characters long, about 28 kB for all 400, so the file should pass this
    // bound easily. If it did not, cutting it in half might lose no rows.
    ASSERT_GT(intact.size(), 8192u);
    fs::remove(file());

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case fails in its own way. SQLite accepts an empty file as a new database, so the store
    // has to notice that one itself. 60 bytes end inside SQLite's 100-byte header, and the garbage
    // has no SQLite header at all. The last opens as a proper database and carries the store's id,
    // but its table lacks the expected columns, so it counts as damaged rather than foreign.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", intact.substr(0, intact.size() / 2)},
        {"truncated header", intact.substr(0, 60)},
        {"garbage", std::string(3000, '\x5a') + "not a database at all"},
        {"our id, wrong table",
         foreignDatabase(m_dir / "scratch", "CREATE TABLE prefs (name TEXT); PRAGMA application_id = 1129534544;"
                                            "PRAGMA user_version = 1;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(file(), c.bytes);
        // Taken anew for each case, because earlier cases and tests have logged warnings too.
        const int warnings = log::count(log::Level::Warning);
        {
            PreferenceStore store(file());
            EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::MovedAside);
            EXPECT_EQ(log::count(log::Level::Warning), warnings + 1);
            // This key was saved with the value 1, so 0 means that nothing was salvaged from the
            // damaged file.
            EXPECT_EQ(store.getInt("item_id_" + std::string(60, 'x') + "1"), 0);
            EXPECT_FALSE(store.hasKey("slot"));
            // The damaged bytes are kept, untouched, beside the new store.
            const auto aside = asideFiles();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(aside[0], store.movedTo());
            EXPECT_EQ(read(aside[0]), c.bytes);
            // Removed so that the next case again finds exactly one file set aside.
            fs::remove(aside[0]);
            store.setInt("fresh", 1);
        }
        PreferenceStore reopened(file());
        EXPECT_EQ(reopened.openOutcome(), PreferenceStore::OpenOutcome::Loaded);
        EXPECT_EQ(reopened.getInt("fresh"), 1);
        fs::remove(file());
    }
}

TEST_F(PrefsDir, AnotherProgramsDatabaseOrANewerStoreIsLeftUntouchedAndValuesStayInMemory) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Ownership goes by the application id, not the table name: the second case has a `prefs`
    // table but a different id. The third has the store's id with user_version 2, above the
    // version 1 used in the damaged case, so it is newer rather than broken.
    const Case cases[] = {
        {"another program's database",
         foreignDatabase(m_dir / "scratch", "CREATE TABLE save (slot INTEGER, data BLOB);"
                                            "INSERT INTO save VALUES (1, x'00ff');"),
         "is another program's database"},
        {"another program's table named like ours",
         foreignDatabase(m_dir / "scratch", "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value);"
                                            "INSERT INTO prefs VALUES ('coins', 0, 5); PRAGMA application_id = 7;"),
         "is another program's database"},
        {"a newer layout of ours",
         foreignDatabase(m_dir / "scratch", "CREATE TABLE prefs2 (key TEXT, value BLOB);"
                                            "PRAGMA application_id = 1129534544; PRAGMA user_version = 2;"),
         "was written by a newer version of the game"},
    };
    // Placed beside the folder, not in it, because the loop expects the folder to hold a single
    // entry. TearDown() therefore does not remove it, and the test does so at the end.
    const fs::path logFile = m_dir.string() + ".log";
    ASSERT_TRUE(log::setFile(logFile.string()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(file(), c.bytes);
        // Emptied for each case, so the message found below must come from this one.
        write(logFile, "");
        const int warnings = log::count(log::Level::Warning);
        {
            PreferenceStore store(file());
            EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::LeftAlone);
            EXPECT_FALSE(store.persistent());
            EXPECT_FALSE(store.hasKey("coins"));
            store.setInt("coins", 9);
            EXPECT_EQ(store.getInt("coins"), 9);
            // Failing to save is reported to the caller, yet the value stays readable in memory.
            EXPECT_FALSE(store.flush().ok());
        }
        // Still one warning after the failed flush and the destructor: only the opening is logged.
        EXPECT_EQ(log::count(log::Level::Warning), warnings + 1);
        const std::string said = read(logFile);
        EXPECT_NE(said.find(std::string(c.says) + "; it is left untouched and preferences are kept in memory"),
                  std::string::npos)
            << said;
        // Comparing bytes also catches changes that leave the tables alone, such as an edited
        // database header.
        EXPECT_EQ(read(file()), c.bytes);
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << "no journal left";
        fs::remove(file());
    }
    log::setFile("");
    fs::remove(logFile);
}

TEST_F(PrefsDir, AFileLockedByAnotherProgramIsLeftAlone) {
    {
        PreferenceStore store(file());
        store.setInt("coins", 7);
    }
    // A second connection in this process is enough to play the other program, since SQLite also
    // enforces its locks between connections of one process.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PreferenceStore store(file());
        // A busy file must not be taken for a damaged one: moving it aside would pull it from
        // under the program using it.
        EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::Unwritable);
        EXPECT_TRUE(asideFiles().empty());
        store.setInt("coins", 8);
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The 8 was lost, as the store was destroyed while the lock was still held. The file keeps the
    // last committed value.
    EXPECT_EQ(PreferenceStore(file()).getInt("coins"), 7);
}

TEST_F(PrefsDir, UnwritableLocationIsReportedOnceAndTheGameGoesOn) {
    // A regular file in the middle of the path makes creating the folders fail for any user, even
    // root, which removing permissions would not.
    write(m_dir / "blocker", "a file where a folder should be");
    const int warnings = log::count(log::Level::Warning);
    PreferenceStore store(m_dir / "blocker" / "castaway" / "prefs.sqlite");
    EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::Unwritable);
    EXPECT_FALSE(store.persistent());
    store.setInt("coins", 10);
    EXPECT_FALSE(store.flush().ok());
    store.setInt("coins", 11);
    EXPECT_FALSE(store.flush().ok());
    EXPECT_EQ(store.getInt("coins"), 11);
    // The warning comes once, although both flushes failed as well.
    EXPECT_EQ(log::count(log::Level::Warning), warnings + 1);
}

TEST_F(PrefsDir, EmptyPathKeepsValuesInMemory) {
    PreferenceStore store({});
    EXPECT_EQ(store.openOutcome(), PreferenceStore::OpenOutcome::MemoryOnly);
    store.setInt("a", 1);
    // With no file asked for there is nothing to fail, so flush() succeeds here, unlike in the
    // stores that could not use their file.
    EXPECT_TRUE(store.flush().ok());
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST(PreferenceStorePath, FollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because setenv() may invalidate the pointers from getenv(). After this the
    // pointers only tell whether a variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/sailor", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/data/castaway/prefs.sqlite"));
    // A relative path is not used; the result falls back to the folder under HOME, just as when
    // the variable is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/sailor/.local/share/castaway/prefs.sqlite"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PreferenceStore::defaultPath(), fs::path("/home/sailor/.local/share/castaway/prefs.sqlite"));

    // No else is needed, since the variable was unset just above. HOME still holds the test's
    // value and needs both branches.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace
} // namespace platform::prefs
