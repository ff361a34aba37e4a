/*
 * Keeps settings in a map in memory and uses an SQLite file only to load them at construction and
 * to commit changes. Opening settles the outcome for the run: a file that loads and can be written
 * is kept as the handle, a damaged one is renamed before a new store is made, and in the remaining
 * cases the handle stays null. Setters and deletions update the value map at once and note the
 * latest change for each key. A flush replays those notes in one transaction and forgets them only
 * after the commit, so a failed one can be repeated whole.
 */
#include "platform/prefs/preference_store.h"

#include "platform/core/log.h"
#include "platform/prefs/sqlite_file.h"

#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace platform::prefs {

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

/// "<file>.corrupt-<UTC time>", with a counter if that name is taken.
fs::path asideName(const fs::path& file) {
    // The stamp counts whole seconds, so a second file moved aside within the same second gets
    // "-1" after the stamp, the next "-2".
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = file.string() + ".corrupt-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec) && n < 1000; ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

/// Moves `file` and any journal beside it to `aside`; a journal left behind would be replayed
/// into the fresh store made in its place.
bool moveAside(const fs::path& file, const fs::path& aside, std::string& error) {
    std::error_code ec;
    // The main file goes first: if this rename fails, the journals have not been touched and the
    // set is still together.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = file.string() + suffix;
        // The suffix goes at the very end of the new name, so the journal still pairs with the
        // moved database by SQLite's naming.
        if (fs::exists(side, ec)) fs::rename(side, aside.string() + suffix, ec);
    }
    return true;
}

} // namespace

PreferenceStore::PreferenceStore(fs::path file) : m_path(std::move(file)) {
    if (!m_path.empty()) open();
}

PreferenceStore::~PreferenceStore() {
    // A destructor cannot return the Status, so a failure here can show only in the log.
    if (pendingChanges() > 0) (void)flush();
}

fs::path PreferenceStore::defaultPath() {
    // The XDG base-directory rules ignore relative values.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return fs::path(data) / "castaway" / "prefs.sqlite";
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
        home = h;
    } else {
        passwd pw{};
        passwd* found = nullptr;
        // getpwuid_r() puts the strings in this buffer, and pw_dir points into it; assigning to
        // `home` copies the text before the buffer goes out of scope.
        char buffer[4096];
        if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    // With no home directory known, the path is relative and so depends on the working directory.
    if (home.empty()) return fs::path("prefs.sqlite");
    return home / ".local" / "share" / "castaway" / "prefs.sqlite";
}

void PreferenceStore::open() {
    std::error_code ec;
    const auto status = fs::status(m_path, ec);
    std::string problem;
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) {
            reportUnwritable("it is not a regular file");
            return;
        }
        // Ownership is settled before the code below that may rename the file, so another
        // program's database or a newer store never reaches moveAside().
        const SqliteFile::Owner owner = SqliteFile::owner(m_path);
        if (owner != SqliteFile::Owner::Ours) {
            leaveAlone(owner == SqliteFile::Owner::Foreign ? "is another program's database"
                                                           : "was written by a newer version of the game");
            return;
        }
        if (fs::file_size(m_path, ec) == 0) {
            problem = "is empty";
        } else if (auto file = SqliteFile::openExisting(m_path, problem)) {
            Status s = file->verify();
            if (s.ok())
                s = file->readAll([this](SqliteFile::Row r) {
                    // Rows go straight into m_values, not through set(), so loading leaves no
                    // pending changes.
                    m_values[std::move(r.key)] = Value{r.isFloat, r.i, r.f};
                });
            if (s.ok()) {
                m_outcome = OpenOutcome::Loaded;
                // This replaces the Loaded outcome with Unwritable; the values just read stay
                // available.
                if (file->readOnly())
                    reportUnwritable("the file is read-only");
                else
                    m_file = std::move(file);
                return;
            }
            // readAll() may have delivered some rows before failing, and a store that starts empty
            // must not keep them.
            m_values.clear();
            if (file->lastFailureWasBusy()) {
                // Another running copy of the game holds the file: it is not damaged, so keep it.
                reportUnwritable("the file is in use by another program");
                return;
            }
            problem = s.error;
        } else {
            problem = "cannot be opened (" + problem + ")";
        }

        // `file` was destroyed at the end of the if above, so this store's handle is gone before
        // the renames.
        const fs::path aside = asideName(m_path);
        std::string moveError;
        if (!moveAside(m_path, aside, moveError)) {
            // Never write over a file that could not be kept.
            log::warning("Preferences file " + quoted(m_path) + " " + problem + " and cannot be moved aside (" +
                         moveError + "); the game goes on with default settings and will not save them.");
            m_reportedUnwritable = true;
            m_outcome = OpenOutcome::Unwritable;
            return;
        }
        m_movedTo = aside;
        log::warning("Preferences file " + quoted(m_path) + " " + problem + "; moved it to " + quoted(aside) +
                     " and starting with default settings.");
    }

    // A bare name such as "prefs.sqlite" has no parent, and there is no folder to create.
    if (m_path.has_parent_path()) {
        fs::create_directories(m_path.parent_path(), ec);
        if (ec) {
            reportUnwritable("cannot create its folder: " + ec.message());
            return;
        }
    }
    std::string error;
    m_file = SqliteFile::create(m_path, error);
    if (!m_file) {
        reportUnwritable(error);
        return;
    }
    m_outcome = m_movedTo.empty() ? OpenOutcome::Created : OpenOutcome::MovedAside;
}

void PreferenceStore::leaveAlone(const std::string& why) {
    m_outcome = OpenOutcome::LeftAlone;
    m_reportedUnwritable = true;
    log::warning("Preferences file " + quoted(m_path) + " " + why +
                 "; it is left untouched and preferences are kept in memory for this run.");
}

// The outcome and the handle change on every call; only the warning is limited to once.
void PreferenceStore::reportUnwritable(const std::string& reason) {
    m_outcome = OpenOutcome::Unwritable;
    m_file.reset();
    if (m_reportedUnwritable) return;
    m_reportedUnwritable = true;
    log::warning("Preferences cannot be saved to " + quoted(m_path) + " (" + reason +
                 "); the game goes on without saving them.");
}

int PreferenceStore::getInt(std::string_view key, int fallback) const {
    auto it = m_values.find(key);
    // Types are not converted: after setFloat("x", 1), getInt("x", 5) returns 5.
    return it != m_values.end() && !it->second.isFloat ? it->second.i : fallback;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
    auto it = m_values.find(key);
    return it != m_values.end() && it->second.isFloat ? it->second.f : fallback;
}

void PreferenceStore::setInt(std::string_view key, int value) { set(key, Value{false, value, 0}); }
void PreferenceStore::setFloat(std::string_view key, float value) { set(key, Value{true, 0, value}); }

void PreferenceStore::set(std::string_view key, Value value) {
    auto it = m_values.find(key);
    if (it == m_values.end())
        it = m_values.emplace(std::string(key), value).first;
    else
        it->second = value;
    // One entry per key, and the last change wins: setting a key to 1, then 2, then deleting it
    // leaves a single nullopt.
    m_changes.insert_or_assign(std::string(key), value);
}

bool PreferenceStore::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_changes.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::deleteAll() {
    m_values.clear();
    // Earlier changes are moot once everything is cleared. After setInt("a", 1), deleteAll(),
    // setInt("b", 2), two changes are pending: the clear and "b".
    m_changes.clear();
    m_clearAll = true;
}

Status PreferenceStore::flush() {
    if (pendingChanges() == 0) return Status::success();
    if (!m_file) {
        if (m_outcome == OpenOutcome::MemoryOnly) {
            // Nothing will ever be written, so the notes are dropped to keep them from piling up;
            // m_values is not touched.
            m_changes.clear();
            m_clearAll = false;
            return Status::success();
        }
        return Status::fail("preferences are kept in memory only: " + quoted(m_path) + " is not written");
    }
    Status s = m_file->begin();
    // The clear must come before the loop, because m_changes holds only what was changed after
    // deleteAll().
    if (s.ok() && m_clearAll) s = m_file->clear();
    for (auto it = m_changes.begin(); s.ok() && it != m_changes.end(); ++it) {
        if (it->second)
            s = m_file->put(it->first, it->second->isFloat, it->second->i, it->second->f);
        else
            s = m_file->erase(it->first);
    }
    if (s.ok()) s = m_file->commit();
    if (!s.ok()) {
        m_file->rollback();
        if (!m_reportedUnwritable) {
            m_reportedUnwritable = true;
            log::warning("Preferences cannot be saved to " + quoted(m_path) + " (" + s.error +
                         "); the game goes on and keeps them in memory.");
        }
        return s;
    }
    m_changes.clear();
    m_clearAll = false;
    return Status::success();
}

} // namespace platform::prefs
