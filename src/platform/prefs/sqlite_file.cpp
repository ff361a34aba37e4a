/*
 * Stores int and float preferences in one SQLite table, a row per key. owner() judges a file from
 * its raw header; openExisting() or create() then yields a connection. After openExisting(), a
 * successful verify() must come before put() or erase(), since it prepares their statements.
 * Writes belong between begin() and commit(), with rollback() after a failure. fail() and
 * lastFailureWasBusy() read the connection's last error, so they have to run before another SQLite
 * call replaces it.
 */
#include "platform/prefs/sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>

namespace platform::prefs {

namespace {

// Marks a file as ours in the SQLite header ("CSTP"); anything else is not a preference store.
constexpr int kApplicationId = 0x43535450;
// Has to equal the user_version literal in kSchema: verify() accepts exactly this number, and
// owner() calls anything higher Newer.
constexpr int kSchemaVersion = 1;

// kind 0 holds an INTEGER, kind 1 a REAL (NULL for NaN, which SQLite cannot store as REAL).
constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), value)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1129534544;"
    "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1129534544);

// Finalizes its statement when it leaves scope. Finalizing null does nothing, so a failed prepare
// needs no special case.
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

std::unique_ptr<sqlite3, int (*)(sqlite3*)> openRaw(const std::filesystem::path& file, int flags, std::string& error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    // SQLite can hand back a handle even when opening fails, and that handle must still be closed,
    // so ownership is taken before rc is checked.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> owned(db, sqlite3_close);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied into error before reset() closes
        // the handle.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        owned.reset();
        return owned;
    }
    // Another process committing at the same moment waits briefly instead of failing at once.
    sqlite3_busy_timeout(db, 250);
    return owned;
}

int pragmaInt(sqlite3* db, const char* sql, int& rc) {
    Statement st;
    rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return 0;
    rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return 0;
    rc = SQLITE_OK;
    return sqlite3_column_int(st.s, 0);
}

} // namespace

SqliteFile::Owner SqliteFile::owner(const std::filesystem::path& file) {
    // The database header: a 16-byte magic string, then big-endian fields with user_version at
    // offset 60 and application_id at 68.
    std::array<unsigned char, 72> header{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    static constexpr char kMagic[] = "SQLite format 3";
    // The comparison includes the literal's terminating zero, which makes up the 16 bytes. A
    // missing or short file lands here as well, because gcount() stays below 72.
    if (in.gcount() < static_cast<std::streamsize>(header.size()) ||
        !std::equal(std::begin(kMagic), std::end(kMagic), header.begin()))
        return Owner::Ours;
    // Bytes 0, 0, 0, 2 give 2. Widening to uint32_t first keeps a top byte of 0x80 or more from
    // overflowing a signed shift.
    auto field = [&header](size_t at) {
        return static_cast<int>(static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
                                static_cast<uint32_t>(header[at + 2]) << 8 | static_cast<uint32_t>(header[at + 3]));
    };
    if (field(68) != kApplicationId) return Owner::Foreign;
    // Version 2 is Newer; version 0 passes as Ours here and is refused later by verify().
    return field(60) > kSchemaVersion ? Owner::Newer : Owner::Ours;
}

// SQLite puts off reading the file, so success here does not prove that it is a database; verify()
// finds that out.
std::unique_ptr<SqliteFile> SqliteFile::openExisting(const std::filesystem::path& file, std::string& error) {
    auto db = openRaw(file, SQLITE_OPEN_READWRITE, error);
    if (!db) return nullptr;
    std::unique_ptr<SqliteFile> out(new SqliteFile(db.release()));
    return out;
}

std::unique_ptr<SqliteFile> SqliteFile::create(const std::filesystem::path& file, std::string& error) {
    auto db = openRaw(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    if (!db) return nullptr;
    std::unique_ptr<SqliteFile> out(new SqliteFile(db.release()));
    // Table, application id and version are committed together, so an interrupted creation leaves
    // no half-marked store. CREATE TABLE fails if the file already has a prefs table, and closing
    // the connection on failure drops the open transaction.
    Status s = out->exec("BEGIN IMMEDIATE");
    if (s.ok()) s = out->exec(kSchema);
    if (s.ok()) s = out->exec("COMMIT");
    if (s.ok()) s = out->prepare();
    if (!s.ok()) {
        error = s.error;
        return nullptr;
    }
    return out;
}

SqliteFile::~SqliteFile() {
    // Statements go before the connection, because sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(m_put);
    sqlite3_finalize(m_erase);
    sqlite3_close(m_db);
}

Status SqliteFile::verify() {
    int rc = SQLITE_OK;
    const int appId = pragmaInt(m_db, "PRAGMA application_id", rc);
    if (rc != SQLITE_OK) {
        // The connection reports extended codes, whose low byte is the primary code:
        // SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
        if ((rc & 0xff) == SQLITE_NOTADB) return Status::fail("is not a database");
        if ((rc & 0xff) == SQLITE_CORRUPT) return fail("is damaged");
        return fail("cannot be read");
    }
    if (appId != kApplicationId) return Status::fail("is not a preference store");
    const int version = pragmaInt(m_db, "PRAGMA user_version", rc);
    if (rc != SQLITE_OK) return fail("cannot be read");
    if (version != kSchemaVersion)
        return Status::fail("has an unknown layout (version " + std::to_string(version) + ")");

    // quick_check reads every page, so a truncated or overwritten file is found here and not
    // half-way through loading.
    Statement check;
    if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &check.s, nullptr) != SQLITE_OK)
        return fail("is damaged");
    rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) return fail("is damaged");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
    if (!verdict || std::string_view(verdict) != "ok")
        return Status::fail(std::string("is damaged (") + (verdict ? verdict : "no verdict") + ")");
    // Compiling the two write statements also proves that the prefs table and its columns exist.
    return prepare().ok() ? Status::success() : Status::fail("is not a preference store");
}

Status SqliteFile::readAll(const std::function<void(Row)>& row) {
    Statement st;
    if (sqlite3_prepare_v2(m_db, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr) != SQLITE_OK)
        return fail("cannot be read");
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        Row r;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        // The text is fetched before its length so that the byte count refers to the UTF-8 form.
        // Passing the length keeps a key with an embedded zero byte whole.
        r.key.assign(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
        r.isFloat = sqlite3_column_int(st.s, 1) == 1;
        if (!r.isFloat)
            r.i = sqlite3_column_int(st.s, 2);
        else if (sqlite3_column_type(st.s, 2) == SQLITE_NULL)
            r.f = std::numeric_limits<float>::quiet_NaN();
        else
            r.f = static_cast<float>(sqlite3_column_double(st.s, 2));
        row(std::move(r));
    }
    // Rows read before an error have already gone to the callback, so after a failure the caller
    // holds only part of the entries.
    return rc == SQLITE_DONE ? Status::success() : fail("is damaged");
}

// SQLite falls back to read-only access when a file is write-protected, so opening can succeed
// where writing will not.
bool SqliteFile::readOnly() const { return sqlite3_db_readonly(m_db, "main") == 1; }

bool SqliteFile::lastFailureWasBusy() const {
    // Masks the extended part away, so SQLITE_BUSY_SNAPSHOT (517) also counts as SQLITE_BUSY (5).
    const int code = sqlite3_errcode(m_db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here, after the busy timeout,
// and not at a later put().
Status SqliteFile::begin() { return exec("BEGIN IMMEDIATE"); }
Status SqliteFile::clear() { return exec("DELETE FROM prefs"); }
Status SqliteFile::commit() { return exec("COMMIT"); }

void SqliteFile::rollback() {
    // Autocommit is off only inside a transaction, so this does nothing after a failed begin() or
    // when SQLite has already rolled back by itself.
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Inserts the key or overwrites its kind and value. Only the number chosen by isFloat is stored; a
// float widened to double narrows back to the same float in readAll().
Status SqliteFile::put(const std::string& key, bool isFloat, int i, float f) {
    sqlite3_reset(m_put);
    sqlite3_bind_text(m_put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(m_put, 2, isFloat ? 1 : 0);
    if (!isFloat)
        sqlite3_bind_int(m_put, 3, i);
    else if (std::isnan(f))
        sqlite3_bind_null(m_put, 3);
    else
        sqlite3_bind_double(m_put, 3, static_cast<double>(f));
    const int rc = sqlite3_step(m_put);
    // The key was bound without a copy: drop it before the caller's string goes away.
    sqlite3_reset(m_put);
    sqlite3_clear_bindings(m_put);
    // Resetting after a failed step reports that step's error again, so fail() still describes it.
    return rc == SQLITE_DONE ? Status::success() : fail("cannot be written");
}

Status SqliteFile::erase(const std::string& key) {
    sqlite3_reset(m_erase);
    sqlite3_bind_text(m_erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(m_erase);
    sqlite3_reset(m_erase);
    sqlite3_clear_bindings(m_erase);
    return rc == SQLITE_DONE ? Status::success() : fail("cannot be written");
}

Status SqliteFile::exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? Status::success() : fail("failed");
}

Status SqliteFile::prepare() {
    // create() and verify() both come through here; a second call keeps the statements already
    // made.
    if (m_put) return Status::success();
    if (sqlite3_prepare_v3(m_db,
                           "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &m_put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(m_db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &m_erase,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_put);
        sqlite3_finalize(m_erase);
        // Either both statements exist or neither does. Nulling them keeps the destructor from
        // finalizing them twice and lets a later call try again.
        m_put = m_erase = nullptr;
        return fail("has no preference table");
    }
    return Status::success();
}

Status SqliteFile::fail(const std::string& what) const { return Status::fail(what + ": " + sqlite3_errmsg(m_db)); }

} // namespace platform::prefs
