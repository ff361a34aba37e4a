#pragma once
// CrashVfs: an SQLite file-system shim for the store's crash and fault tests. While it is installed,
// every connection opened goes through it to the real files, and it records which writes have reached
// permanent storage (a sync) and which have not. It can
// - cut the power at the n-th write, sync, truncate or delete: that operation and every later one fail,
//   and after the connections are closed powerLoss() rewrites each file as a disk could have kept it:
//   its last synced image plus a random choice of the later writes, each 512-byte sector kept,
//   lost or torn (filled with garbage); a delete that was never synced may be undone;
// - fail the n-th open, write, sync, truncate or delete with a chosen error code and carry on.
// Syncs are recorded, not performed: nothing here depends on the real disk's durability.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class CrashVfs {
public:
    /// What an operation was, for counting and failing.
    enum class Op { Open, Write, Sync, Truncate, Delete };

    /// Installs the shim as SQLite's default file system.
    CrashVfs();
    /// Puts the previous default back.
    ~CrashVfs();
    CrashVfs(const CrashVfs&) = delete;
    CrashVfs& operator=(const CrashVfs&) = delete;

    /// Counted operations so far (writes, syncs, truncates, deletes; opens too when failing them).
    long operations() const { return m_count; }
    /// Cuts the power at counted operation `n` (1-based, counted from now). 0 disarms.
    void crashAt(long n);
    /// Fails counted operation `n` (from now) with SQLite code `code`; later ones succeed. 0 disarms.
    void failAt(long n, int code);
    /// True once the power is cut.
    bool crashed() const { return m_crashed; }
    /// After a crash, with every connection closed: rewrites the files as the disk kept them, choosing
    /// with `seed`. Then forgets what it recorded, as a fresh boot would.
    void powerLoss(uint64_t seed);
    /// Forgets what was recorded and takes the files as they are now as synced.
    void reset();

    struct Impl;

private:
    /// Unsynced work on one path since its last sync.
    struct Pending {
        enum class Kind { Write, Truncate };
        Kind kind;
        int64_t offset = 0; ///< write offset, or the new size
        std::string data;
    };
    struct FileState {
        /// The last synced image; nullopt when the file did not exist at the last sync.
        std::optional<std::string> durable;
        std::vector<Pending> pending;
        bool deletedUnsynced = false;
    };

    friend struct Impl;
    /// Counts an operation; true when it must fail (`code` then set).
    bool count(Op op, int& code);
    FileState& state(const std::string& path);

    std::map<std::string, FileState> m_files;
    long m_count = 0;
    long m_crashAt = 0;
    long m_failAt = 0;
    int m_failCode = 0;
    bool m_crashed = false;
    bool m_countOpens = false;
};

} // namespace testing_support
