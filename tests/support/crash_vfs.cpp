/*
 * Passes SQLite's file calls on to the "unix" file system while remembering, for each named file,
 * its last synced image and the changes made since. SQLite calls the static functions of Impl,
 * which reach the one installed CrashVfs through g_shim, so two must not exist at once. Open,
 * write, truncate, sync and delete first ask count() whether to fail, and only then touch the real
 * file and the record from state(). The real files therefore hold the newest content, and
 * powerLoss() rebuilds from the record what a disk might have kept. Install the shim before
 * opening connections, and close them before powerLoss() or the destructor.
 */
#include "crash_vfs.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

constexpr int64_t kSector = 512;

CrashVfs* g_shim = nullptr;
sqlite3_vfs* g_real = nullptr;

// Gives nullopt for a file that cannot be opened but an empty string for an empty one; powerLoss()
// relies on that difference to remove the file or leave it empty.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    // Inserting an empty buffer sets the stream's fail bit, but str() still returns an empty
    // string, so empty files need no special case.
    s << in.rdbuf();
    return s.str();
}

// Makes the disk match the image: nullopt removes the file, and the error code absorbs the case
// where it is already gone.
void writeFile(const std::string& path, const std::optional<std::string>& content) {
    std::error_code ec;
    if (!content) {
        fs::remove(path, ec);
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content->data(), static_cast<std::streamsize>(content->size()));
}

/// The shim's open file: the real file's handle follows it in the same allocation.
struct ShimFile {
    // Must stay the first member, because shim() casts SQLite's sqlite3_file pointer straight to
    // ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    // Constructed by open() and destroyed by close(), since SQLite supplies this memory as raw
    // bytes. Empty for an unnamed temporary file, whose changes are counted but not recorded.
    std::string path;
    /// A new journal: the real file system syncs its folder on its first sync.
    bool syncsFolder;
};

ShimFile& shim(sqlite3_file* f) { return *reinterpret_cast<ShimFile*>(f); }

} // namespace

struct CrashVfs::Impl {
    static int close(sqlite3_file* f) {
        ShimFile& s = shim(f);
        const int rc = s.real->pMethods ? s.real->pMethods->xClose(s.real) : SQLITE_OK;
        s.path.~basic_string();
        return rc;
    }
    static int read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
        return shim(f).real->pMethods->xRead(shim(f).real, buf, amt, off);
    }
    static int write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
        ShimFile& s = shim(f);
        int code = 0;
        // Asked before the real write, so a failed operation leaves both the file and the record
        // as they were.
        if (g_shim->count(Op::Write, code)) return code;
        const int rc = s.real->pMethods->xWrite(s.real, buf, amt, off);
        if (rc == SQLITE_OK && !s.path.empty())
            g_shim->state(s.path).pending.push_back(
                {Pending::Kind::Write, off, std::string(static_cast<const char*>(buf), static_cast<size_t>(amt))});
        return rc;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        ShimFile& s = shim(f);
        int code = 0;
        if (g_shim->count(Op::Truncate, code)) return code;
        const int rc = s.real->pMethods->xTruncate(s.real, size);
        if (rc == SQLITE_OK && !s.path.empty())
            g_shim->state(s.path).pending.push_back({Pending::Kind::Truncate, size, {}});
        return rc;
    }
    static int sync(sqlite3_file* f, int) {
        ShimFile& s = shim(f);
        int code = 0;
        if (g_shim->count(Op::Sync, code)) return code;
        if (s.path.empty()) return SQLITE_OK;
        FileState& st = g_shim->state(s.path);
        // Everything written so far is already in the real file, so its whole content becomes the
        // durable image and the pending list starts afresh.
        st.durable = readFile(s.path);
        st.pending.clear();
        st.deletedUnsynced = false;
        // The first sync of a new journal also makes earlier deletes in the same folder permanent,
        // so powerLoss() can no longer undo them.
        if (s.syncsFolder) {
            s.syncsFolder = false;
            const fs::path folder = fs::path(s.path).parent_path();
            for (auto& [path, other] : g_shim->m_files)
                if (other.deletedUnsynced && fs::path(path).parent_path() == folder) {
                    other.durable.reset();
                    other.deletedUnsynced = false;
                }
        }
        return SQLITE_OK;
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return shim(f).real->pMethods->xFileSize(shim(f).real, size);
    }
    static int lock(sqlite3_file* f, int level) { return shim(f).real->pMethods->xLock(shim(f).real, level); }
    static int unlock(sqlite3_file* f, int level) { return shim(f).real->pMethods->xUnlock(shim(f).real, level); }
    static int checkReserved(sqlite3_file* f, int* out) {
        return shim(f).real->pMethods->xCheckReservedLock(shim(f).real, out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return shim(f).real->pMethods->xFileControl(shim(f).real, op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return shim(f).real->pMethods->xSectorSize(shim(f).real); }
    static int characteristics(sqlite3_file* f) { return shim(f).real->pMethods->xDeviceCharacteristics(shim(f).real); }

    // Version 1 of the method table: SQLite does not look past the device characteristics, so the
    // shared-memory and memory-mapping entries stay null.
    static constexpr sqlite3_io_methods kMethods = {
        1,       close,         read,        write,      truncate,        sync,    fileSize, lock,
        unlock,  checkReserved, fileControl, sectorSize, characteristics, nullptr, nullptr,  nullptr,
        nullptr, nullptr,       nullptr};

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        ShimFile& s = shim(f);
        // SQLite calls xClose only when pMethods is set, so it stays null until the open has
        // succeeded and path exists.
        s.base.pMethods = nullptr;
        int code = 0;
        if (g_shim->count(Op::Open, code)) return code;
        // The real handle starts just past this struct; the constructor enlarges szOsFile to make
        // room for it.
        s.real = reinterpret_cast<sqlite3_file*>(&s + 1);
        const std::string path = name ? name : "";
        // Recorded before the real open can create the file, so a new file gets a nullopt durable
        // image instead of an empty one.
        if (!path.empty()) (void)g_shim->state(path);
        const bool existed = !path.empty() && fs::exists(path);
        const int rc = g_real->xOpen(g_real, name, s.real, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        new (&s.path) std::string(path);
        s.syncsFolder = !existed && (flags & SQLITE_OPEN_CREATE) && (flags & SQLITE_OPEN_MAIN_JOURNAL);
        s.base.pMethods = &kMethods;
        return SQLITE_OK;
    }
    // A failed real delete returns before the record changes. With syncDir the delete is durable
    // at once; without it the old image is kept, so that powerLoss() may bring the file back.
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        int code = 0;
        if (g_shim->count(Op::Delete, code)) return code;
        FileState& st = g_shim->state(name);
        const int rc = g_real->xDelete(g_real, name, syncDir);
        if (rc != SQLITE_OK) return rc;
        st.pending.clear();
        if (syncDir)
            st.durable.reset();
        else
            st.deletedUnsynced = st.durable.has_value();
        return SQLITE_OK;
    }
    static int access(sqlite3_vfs*, const char* name, int flags, int* out) {
        return g_real->xAccess(g_real, name, flags, out);
    }
    static int fullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
        return g_real->xFullPathname(g_real, name, n, out);
    }
    static int randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
    static int sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
    static int currentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
    static int lastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
};

namespace {
// Static because SQLite keeps the pointer for as long as the file system is registered.
sqlite3_vfs g_vfs{};
}

CrashVfs::CrashVfs() {
    sqlite3_initialize();
    g_real = sqlite3_vfs_find("unix");
    g_vfs.iVersion = 1;
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "castaway-crash";
    g_vfs.xOpen = Impl::open;
    g_vfs.xDelete = Impl::remove;
    g_vfs.xAccess = Impl::access;
    g_vfs.xFullPathname = Impl::fullPathname;
    g_vfs.xRandomness = Impl::randomness;
    g_vfs.xSleep = Impl::sleep;
    g_vfs.xCurrentTime = Impl::currentTime;
    g_vfs.xGetLastError = Impl::lastError;
    // Set before registering, because the callbacks use g_shim as soon as SQLite opens a file.
    g_shim = this;
    sqlite3_vfs_register(&g_vfs, 1);
}

CrashVfs::~CrashVfs() {
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_real, 1);
    g_shim = nullptr;
}

void CrashVfs::crashAt(long n) {
    m_count = 0;
    m_crashAt = n;
    m_crashed = false;
}

void CrashVfs::failAt(long n, int code) {
    m_count = 0;
    m_failAt = n;
    m_failCode = code;
    // Opens go on being counted until reset(), which shifts the numbering of the operations after
    // them.
    m_countOpens = true;
}

// After a crash the count stands still and each counted kind of operation fails. An armed fault
// matches one number only: with failAt(3, code) the third operation fails and the fourth goes
// through.
bool CrashVfs::count(Op op, int& code) {
    if (op == Op::Open && !m_countOpens) return false;
    if (m_crashed) {
        code = SQLITE_IOERR;
        return true;
    }
    ++m_count;
    if (m_crashAt > 0 && m_count >= m_crashAt) {
        m_crashed = true;
        code = SQLITE_IOERR;
        return true;
    }
    if (m_failAt > 0 && m_count == m_failAt) {
        // A fault on an open is reported as SQLITE_CANTOPEN, except a full disk: failAt(1,
        // SQLITE_IOERR) hitting an open returns SQLITE_CANTOPEN.
        code = op == Op::Open && m_failCode != SQLITE_FULL ? SQLITE_CANTOPEN : m_failCode;
        return true;
    }
    return false;
}

// The first mention of a path takes its present content as durable, so call this before changing
// the file. References stay valid while other paths are added, as std::map does not move its
// nodes.
CrashVfs::FileState& CrashVfs::state(const std::string& path) {
    auto it = m_files.find(path);
    if (it == m_files.end()) it = m_files.emplace(path, FileState{readFile(path), {}, false}).first;
    return it->second;
}

// The files are visited in path order and the choices come from one generator, so the same seed
// and record give the same result.
void CrashVfs::powerLoss(uint64_t seed) {
    std::mt19937_64 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    for (auto& [path, st] : m_files) {
        std::optional<std::string> content;
        if (st.deletedUnsynced && pick(2) == 0) {
            // The delete never reached the disk, and neither did anything made at that name after it.
            writeFile(path, st.durable);
            continue;
        }
        // If the delete did reach the disk, the old image is gone and only changes made after it
        // can bring the file back.
        content = st.deletedUnsynced ? std::nullopt : st.durable;
        // A file made since the last sync of its folder may or may not be there.
        if (!content && !st.pending.empty() && pick(2) == 0) content = std::string();
        if (content) {
            std::string& bytes = *content;
            // Replayed in the order they were made, so a later write that survives covers an
            // earlier one.
            for (const Pending& p : st.pending) {
                if (p.kind == Pending::Kind::Truncate) {
                    if (pick(2) == 0) bytes.resize(static_cast<size_t>(p.offset));
                    continue;
                }
                const int how = pick(3); // 0 reaches the disk, 1 is lost, 2 is torn sector by sector
                if (how == 1) continue;
                const int64_t end = p.offset + static_cast<int64_t>(p.data.size());
                for (int64_t at = p.offset; at < end;) {
                    // Cuts the write at sector boundaries: 1000 bytes at offset 100 become 100 to
                    // 512, 512 to 1024 and 1024 to 1100.
                    const int64_t next = std::min(end, (at / kSector + 1) * kSector);
                    const int sector = how == 0 ? 0 : pick(3); // new, old, or garbage
                    if (sector != 1) {
                        // Grows the file only for a sector that lands, so a lost tail does not
                        // lengthen it; any gap before the sector reads as zeros.
                        if (static_cast<int64_t>(bytes.size()) < next) bytes.resize(static_cast<size_t>(next), '\0');
                        for (int64_t b = at; b < next; ++b)
                            bytes[static_cast<size_t>(b)] =
                                sector == 0 ? p.data[static_cast<size_t>(b - p.offset)] : static_cast<char>(rng());
                    }
                    at = next;
                }
            }
        }
        writeFile(path, content);
    }
    // Disarms the crash too, so the store can be opened again and the rewritten files count as
    // synced.
    reset();
}

void CrashVfs::reset() {
    m_files.clear();
    m_count = 0;
    m_crashAt = 0;
    m_failAt = 0;
    m_crashed = false;
    m_countOpens = false;
}

} // namespace testing_support
