#pragma once
// SqliteFile: the preference store's SQLite connection, its schema and its prepared statements.
// Private to platform/prefs.

#include "platform/core/value_type.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::prefs {

class SqliteFile {
public:
    /// One stored entry as read back from the file.
    struct Row {
        std::string key;
        bool isFloat = false;
        int i = 0;
        float f = 0;
    };

    /// Whose a file is, as its SQLite header says.
    enum class Owner {
        Ours,    ///< our store, or not a database at all (verify() tells which)
        Foreign, ///< another program's SQLite database
        Newer,   ///< our store, in a layout newer than this build reads
    };
    /// Reads the header of `file` without opening it as a database, so nothing in it can change.
    static Owner owner(const std::filesystem::path& file);
    /// Opens an existing file without creating it; empty with `error` set when SQLite cannot.
    static std::unique_ptr<SqliteFile> openExisting(const std::filesystem::path& file, std::string& error);
    /// Creates a new file (its folder must exist) and writes the schema.
    static std::unique_ptr<SqliteFile> create(const std::filesystem::path& file, std::string& error);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    /// Fails with what is wrong ("is not a database", "is not a preference store", ...) unless
    /// the file is an intact store of ours.
    Status verify();
    /// Calls `row` for every stored entry.
    Status readAll(const std::function<void(Row)>& row);
    bool readOnly() const;
    /// True when the last failure came from another connection holding the file locked.
    bool lastFailureWasBusy() const;

    // One transaction: begin, then any clear/put/erase, then commit (or rollback on failure).
    Status begin();
    Status clear();
    Status put(const std::string& key, bool isFloat, int i, float f);
    Status erase(const std::string& key);
    Status commit();
    void rollback();

private:
    explicit SqliteFile(sqlite3* db) : m_db(db) {}
    Status exec(const char* sql);
    Status prepare();
    Status fail(const std::string& what) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_erase = nullptr;
};

} // namespace platform::prefs
