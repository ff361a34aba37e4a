/*
 * Keeps built meshes on disk as one binary file per key: a header of magic, version, key and
 * checksum, then the mesh parameters and the tiles. store assembles the whole file in memory and
 * moves it into place; load reads it whole and hands out a mesh only when every check passes. Both
 * must go through the fields in the same order. An empty directory turns the cache off.
 */
#include "platform/navigation/nav_mesh_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform::navigation {

namespace {

constexpr char kMagic[4] = {'C', 'W', 'N', 'M'};
// Version of the file layout, to be raised when the fields or their order change.
constexpr uint32_t kVersion = 1;

// Covers the bytes from `from` to the end. The header before them is left out because load
// compares its fields directly.
uint64_t checksum(const std::vector<unsigned char>& bytes, size_t from) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = from; i < bytes.size(); ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

void putBytes(std::vector<unsigned char>& out, const void* data, size_t size) {
    const size_t at = out.size();
    out.resize(at + size);
    // An empty vector's data pointer may be null, which memcpy must not be given.
    if (size) std::memcpy(out.data() + at, data, size);
}

// Writes the value's bytes as they lie in memory, so it suits only plain types without pointers,
// and files follow the machine's byte order.
template <class T> void put(std::vector<unsigned char>& out, const T& v) { putBytes(out, &v, sizeof(T)); }

// Bounds-checked reading of the file's bytes.
struct Reader {
    const std::vector<unsigned char>& bytes;
    size_t at = 0;
    template <class T> bool get(T& v) {
        // `at` never passes the end, so the subtraction cannot wrap. A failed read moves nothing.
        if (bytes.size() - at < sizeof(T)) return false;
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};

} // namespace

std::filesystem::path defaultNavMeshCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "castaway" / "navmesh";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "castaway" / "navmesh";
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec) / "castaway-navmesh";
}

std::filesystem::path NavMeshCache::fileFor(uint64_t key) const {
    char name[32];
    // Zero-padded to 16 digits: key 255 becomes 00000000000000ff.navmesh, 24 characters, which
    // fits the buffer.
    std::snprintf(name, sizeof(name), "%016llx.navmesh", static_cast<unsigned long long>(key));
    return m_directory / name;
}

bool NavMeshCache::load(uint64_t key, NavMeshData& out) const {
    if (m_directory.empty()) return false;
    std::ifstream in(fileFor(key), std::ios::binary);
    if (!in) return false;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Reader r{bytes};
    char magic[4];
    uint32_t version = 0;
    uint64_t storedKey = 0, sum = 0;
    // The tests run left to right, so once `sum` is read `r.at` is 24, where the checksummed part
    // begins.
    if (!r.get(magic) || std::memcmp(magic, kMagic, 4) != 0 || !r.get(version) || version != kVersion ||
        !r.get(storedKey) || storedKey != key || !r.get(sum) || sum != checksum(bytes, r.at))
        return false;
    NavMeshData data;
    uint32_t tiles = 0;
    if (!r.get(data.origin) || !r.get(data.tileWidth) || !r.get(data.tileHeight) || !r.get(data.maxTiles) ||
        !r.get(data.maxPolys) || !r.get(tiles) || data.maxTiles < 1 || tiles > static_cast<uint32_t>(data.maxTiles))
        return false;
    for (uint32_t i = 0; i < tiles; ++i) {
        NavMeshTile t;
        uint64_t size = 0;
        // Compared with the bytes left rather than adding `size` to the position, which a huge
        // value could overflow.
        if (!r.get(t.x) || !r.get(t.y) || !r.get(size) || size > bytes.size() - r.at) return false;
        t.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(r.at + size));
        r.at += size;
        data.tiles.push_back(std::move(t));
    }
    // Leftover bytes also make the file a miss. `out` is assigned only after this, so a miss
    // leaves it untouched.
    if (r.at != bytes.size()) return false;
    out = std::move(data);
    return true;
}

bool NavMeshCache::store(uint64_t key, const NavMeshData& data, std::string& error) const {
    if (m_directory.empty()) return true;
    std::vector<unsigned char> bytes;
    putBytes(bytes, kMagic, 4);
    put(bytes, kVersion);
    put(bytes, key);
    const size_t sumAt = bytes.size();
    // Holds the checksum's place until the body behind it is complete.
    put(bytes, uint64_t{0});
    const size_t body = bytes.size();
    put(bytes, data.origin);
    put(bytes, data.tileWidth);
    put(bytes, data.tileHeight);
    put(bytes, data.maxTiles);
    put(bytes, data.maxPolys);
    put(bytes, static_cast<uint32_t>(data.tiles.size()));
    for (const NavMeshTile& t : data.tiles) {
        put(bytes, t.x);
        put(bytes, t.y);
        put(bytes, static_cast<uint64_t>(t.data.size()));
        putBytes(bytes, t.data.data(), t.data.size());
    }
    const uint64_t sum = checksum(bytes, body);
    std::memcpy(bytes.data() + sumAt, &sum, sizeof(sum));

    std::error_code ec;
    std::filesystem::create_directories(m_directory, ec);
    const std::filesystem::path target = fileFor(key);
    // Beside the target, so the rename stays within one file system.
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        // The block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "could not write the navigation cache file " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        error = "could not write the navigation cache file " + target.string() + ": " + ec.message();
        // Reuses `ec`, so the message has to be built first.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace platform::navigation
