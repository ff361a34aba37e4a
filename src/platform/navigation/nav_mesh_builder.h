#pragma once
// Building navigation mesh tiles from triangles with Recast, and turning them into a Detour mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

namespace platform::navigation {

/// Agent and voxel settings of a build. [Units: world units and degrees]
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;  ///< highest ledge an agent steps up
    float agentMaxSlope = 45; ///< steepest walkable slope
    float cellSize = 0.2f;    ///< horizontal voxel size
    float cellHeight = 0.1f;  ///< vertical voxel size
    int tileSize = 64;        ///< tile edge [Units: cells]
    float maxEdgeLength = 12;
    float maxSimplificationError = 1.3f;
    float minRegionSize = 8;    ///< [Units: cells] along one side; smaller islands are dropped
    float mergeRegionSize = 20; ///< [Units: cells]
};

/// Area of an input triangle.
enum : unsigned char { kAreaObstacle = 0, kAreaWalkable = 1 };

/// World-space triangle soup; each triangle walkable (subject to slope) or an obstacle.
struct NavMeshInput {
    std::vector<float> vertices;      ///< x, y, z per vertex
    std::vector<int> triangles;       ///< three vertex indices per triangle
    std::vector<unsigned char> areas; ///< one kArea* per triangle
    bool empty() const { return triangles.empty(); }
};

/// One built tile: Detour tile data as produced by dtCreateNavMeshData.
struct NavMeshTile {
    int x = 0, y = 0;
    std::vector<unsigned char> data;
};

/// The parameters of a tiled Detour mesh and its tiles; what the cache stores.
struct NavMeshData {
    float origin[3] = {0, 0, 0};
    float tileWidth = 0, tileHeight = 0;
    int maxTiles = 0, maxPolys = 0;
    std::vector<NavMeshTile> tiles;
};

/// A key for the cache: changes when the input or the settings change.
uint64_t navMeshKey(const NavMeshInput& input, const NavMeshSettings& settings);

/// Builds every tile covering the input. An input with no walkable surface gives no tiles and no error;
/// an impossible build (bad settings, a tile too detailed) returns false with `error` set.
bool buildNavMesh(const NavMeshInput& input, const NavMeshSettings& settings, NavMeshData& out, std::string& error);

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

/// A Detour mesh holding copies of the tiles; nullptr with `error` set when Detour refuses them.
NavMeshPtr createNavMesh(const NavMeshData& data, std::string& error);

} // namespace platform::navigation
