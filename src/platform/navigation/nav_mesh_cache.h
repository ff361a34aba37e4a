#pragma once
// A directory of built navigation meshes, one file per input key, checked before use.

#include "platform/navigation/nav_mesh_builder.h"

#include <filesystem>
#include <string>

namespace platform::navigation {

/// The default cache directory: $XDG_CACHE_HOME/castaway/navmesh, else ~/.cache/castaway/navmesh,
/// else a folder in the system's temporary directory.
std::filesystem::path defaultNavMeshCacheDirectory();

/// Reads and writes NavMeshData files named by key. A missing, truncated or altered file reads as a miss.
class NavMeshCache {
public:
    explicit NavMeshCache(std::filesystem::path directory = defaultNavMeshCacheDirectory())
        : m_directory(std::move(directory)) {}

    const std::filesystem::path& directory() const { return m_directory; }
    void setDirectory(std::filesystem::path directory) { m_directory = std::move(directory); }
    /// Where the mesh of `key` is kept.
    std::filesystem::path fileFor(uint64_t key) const;

    /// True (and `out` filled) when a sound file for `key` exists.
    bool load(uint64_t key, NavMeshData& out) const;
    /// Writes the file atomically (a temporary file renamed into place); false with `error` on failure.
    bool store(uint64_t key, const NavMeshData& data, std::string& error) const;

private:
    std::filesystem::path m_directory;
};

} // namespace platform::navigation
