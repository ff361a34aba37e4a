#pragma once
// PreferenceStore: int and float values by string key, kept in an SQLite file.
//
// Reads and writes work on memory; flush() (and the destructor) commits every change since the
// last flush in one transaction. Another program's database, or a store of a newer layout, is
// left untouched and the values live in memory for the run; a damaged store of ours (or a file
// that is no database) is moved aside as "<file>.corrupt-<time>" and the store starts empty; a
// location that cannot be written is reported once and the store goes on in memory.

#include "platform/core/value_type.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::prefs {

class SqliteFile;

class PreferenceStore {
public:
    /// How opening the file went.
    enum class OpenOutcome {
        Loaded,     ///< an existing store was read
        Created,    ///< there was no file; a new store was made
        MovedAside, ///< the file was damaged or unreadable, moved aside; starting empty
        Unwritable, ///< the location cannot be written; values live in memory only
        LeftAlone,  ///< another program's file, or a newer store: untouched; values live in memory only
        MemoryOnly, ///< opened with an empty path on purpose
    };

    /// Opens (or creates) the store at `file`; an empty path keeps everything in memory.
    explicit PreferenceStore(std::filesystem::path file);
    /// Commits what is pending.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The value of `key`, or `fallback` when the key is missing or holds a float.
    int getInt(std::string_view key, int fallback = 0) const;
    /// The value of `key`, or `fallback` when the key is missing or holds an int.
    float getFloat(std::string_view key, float fallback = 0) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Commits every change since the last flush in one transaction. On failure the changes stay
    /// pending (and in memory) and the first failure is logged.
    Status flush();
    /// Changes made since the last successful flush.
    size_t pendingChanges() const { return m_changes.size() + (m_clearAll ? 1 : 0); }

    const std::filesystem::path& path() const { return m_path; }
    OpenOutcome openOutcome() const { return m_outcome; }
    /// Where a damaged file was moved (empty unless openOutcome() is MovedAside).
    const std::filesystem::path& movedTo() const { return m_movedTo; }
    /// True while values reach the file.
    bool persistent() const { return m_file != nullptr; }

    /// $XDG_DATA_HOME/castaway/prefs.sqlite, else ~/.local/share/castaway/prefs.sqlite.
    static std::filesystem::path defaultPath();

private:
    struct Value {
        bool isFloat = false;
        int i = 0;
        float f = 0;
    };
    void open();
    void set(std::string_view key, Value value);
    void reportUnwritable(const std::string& reason);
    /// Keeps off a file that is not ours to change, saying `why` in the log.
    void leaveAlone(const std::string& why);

    std::filesystem::path m_path;
    std::unique_ptr<SqliteFile> m_file;
    OpenOutcome m_outcome = OpenOutcome::MemoryOnly;
    std::filesystem::path m_movedTo;
    std::map<std::string, Value, std::less<>> m_values;
    /// Pending writes (a value) and deletions (nullopt) since the last flush.
    std::map<std::string, std::optional<Value>, std::less<>> m_changes;
    bool m_clearAll = false;
    bool m_reportedUnwritable = false;
};

} // namespace platform::prefs
