/*
 * Turns world-space triangles into Detour tile data with Recast, and that data into a live Detour
 * mesh. buildNavMesh checks the input, sizes the tile grid, marks what is walkable and sorts the
 * triangles into tiles; buildTile then takes one tile's share from voxels through regions and
 * contours to polygons. The result is plain bytes and numbers, so it can be stored and handed to
 * createNavMesh later. navMeshKey hashes the same input and settings, so equal requests share a
 * key.
 */
#include "platform/navigation/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::navigation {

namespace {

// Hashed first into the key, so raising it when the build steps change makes earlier cached
// results miss.
constexpr uint64_t kFormatVersion = 4;
constexpr unsigned short kWalkFlag = 1;

// Extends the running hash `h`, so several buffers chain into one key. With `size` 0 nothing is
// read and `h` comes back unchanged, which lets empty vectors through.
uint64_t fnv(const void* data, size_t size, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Rounds up to a power of two: 6 gives 8, 8 stays 8, and both 0 and 1 give 1.
unsigned int nextPow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

unsigned int ilog2(unsigned int v) {
    unsigned int r = 0;
    while ((1u << (r + 1)) <= v)
        ++r;
    return r;
}

// Recast objects with their matching free functions.
struct Heightfield {
    // Owned for one buildTile call, so its early returns free it. Not to be copied: two
    // destructors would free the same object.
    rcHeightfield* p = rcAllocHeightfield();
    ~Heightfield() { rcFreeHeightField(p); }
};
struct Compact {
    rcCompactHeightfield* p = rcAllocCompactHeightfield();
    ~Compact() { rcFreeCompactHeightfield(p); }
};
struct Contours {
    rcContourSet* p = rcAllocContourSet();
    ~Contours() { rcFreeContourSet(p); }
};
struct PolyMesh {
    rcPolyMesh* p = rcAllocPolyMesh();
    ~PolyMesh() { rcFreePolyMesh(p); }
};
struct DetailMesh {
    rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
    ~DetailMesh() { rcFreePolyMeshDetail(p); }
};

// A height query on a polygon tries its detail triangles in order and stops at the first that holds the
// point, so each polygon lists its largest triangles, where points mostly fall, first.
void largestTrianglesFirst(rcPolyMeshDetail& dmesh) {
    struct Triangle {
        float area;
        std::array<unsigned char, 4> corners; ///< its three vertices in the polygon's detail, then its edge flags
    };
    std::vector<Triangle> sorted;
    for (int m = 0; m < dmesh.nmeshes; ++m) {
        // Four numbers per polygon: first vertex, vertex count, first triangle, triangle count.
        // Corner indices count from the polygon's first vertex, hence the offset in `verts`.
        const unsigned int* mesh = &dmesh.meshes[m * 4];
        const float* verts = &dmesh.verts[mesh[0] * 3];
        unsigned char* tris = &dmesh.tris[mesh[2] * 4];
        sorted.clear();
        for (unsigned int t = 0; t < mesh[3]; ++t) {
            Triangle tri{0, {tris[t * 4], tris[t * 4 + 1], tris[t * 4 + 2], tris[t * 4 + 3]}};
            const float* a = &verts[tri.corners[0] * 3];
            const float* b = &verts[tri.corners[1] * 3];
            const float* c = &verts[tri.corners[2] * 3];
            // Twice the area seen from above; the common factor does not affect the order. Corners
            // at x, z of (0, 0), (4, 0) and (0, 3) give 12 for an area of 6.
            tri.area = std::abs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2]));
            sorted.push_back(tri);
        }
        // Stable, so triangles of equal area keep the order Recast gave them.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Triangle& x, const Triangle& y) { return x.area > y.area; });
        for (size_t t = 0; t < sorted.size(); ++t)
            std::memcpy(&tris[t * 4], sorted[t].corners.data(), 4);
    }
}

struct TileInput {
    std::vector<int> triangles; // indices into the shared vertices
    std::vector<unsigned char> areas;
};

// Builds one tile; an empty result with no error means nothing walkable there.
bool buildTile(rcContext& ctx, const rcConfig& base, const float* tileMin, const float* tileMax,
               const NavMeshInput& input, const TileInput& tris, int tx, int ty, const NavMeshSettings& s,
               NavMeshTile& out, std::string& error) {
    rcConfig cfg = base;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    // The border lets erosion and regions at the tile's edge see the geometry beyond it. With
    // cells of 0.2, 64-cell tiles and a border of 6, a tile 12.8 wide grows by 1.2 on both sides
    // to 15.2, the 76 cells of cfg.width.
    cfg.bmin[0] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] -= static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] += static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] += static_cast<float>(cfg.borderSize) * cfg.cs;

    Heightfield solid;
    const int nverts = static_cast<int>(input.vertices.size() / 3);
    const int ntris = static_cast<int>(tris.areas.size());
    if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, input.vertices.data(), nverts, tris.triangles.data(), tris.areas.data(), ntris,
                              *solid.p, cfg.walkableClimb)) {
        error = "could not rasterise the navigation input";
        return false;
    }
    // The filters edit the solid spans, so they must run before the compact field, which takes
    // over only the walkable ones. The first can make spans walkable; the next two then take away
    // ledges and spans without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

    Compact chf;
    // Order matters: erosion first pulls the walkable area back by the agent's radius, the
    // distance field is measured on what is left, and the regions grow from that field.
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
        !rcBuildRegions(&ctx, *chf.p, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build navigation regions";
        return false;
    }
    Contours cset;
    if (!rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p)) {
        error = "could not build navigation contours";
        return false;
    }
    // Success with `out.data` still empty, on which buildNavMesh adds no tile.
    if (cset.p->nconts == 0) return true;
    PolyMesh pmesh;
    DetailMesh dmesh;
    if (!rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
        error = "could not build navigation polygons";
        return false;
    }
    if (pmesh.p->npolys == 0) return true;
    // Has to come before dtCreateNavMeshData, which copies the detail triangles into the tile.
    largestTrianglesFirst(*dmesh.p);
    // Detour tiles index vertices with 16 bits, and 0xffff is reserved as the null index.
    if (pmesh.p->nverts >= 0xffff) {
        error = "a navigation tile has too many vertices; use a smaller tile size";
        return false;
    }
    for (int i = 0; i < pmesh.p->npolys; ++i) {
        // Recast's own walkable value becomes kAreaWalkable, and only those polygons get a flag.
        // Detour's default filter passes over a polygon whose flags are 0.
        if (pmesh.p->areas[i] == RC_WALKABLE_AREA) pmesh.p->areas[i] = kAreaWalkable;
        pmesh.p->flags[i] = pmesh.p->areas[i] == kAreaWalkable ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // These bounds no longer include the border, unlike those in `cfg`, so neighbouring tiles meet
    // edge to edge.
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "could not create navigation tile data";
        return false;
    }
    out.x = tx;
    out.y = ty;
    // Detour allocated the block, so it is copied out and returned with dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
    return true;
}

} // namespace

uint64_t navMeshKey(const NavMeshInput& input, const NavMeshSettings& s) {
    uint64_t h = fnv(&kFormatVersion, sizeof(kFormatVersion), 1469598103934665603ull);
    // An array of floats has no padding bytes to disturb the hash. A new setting that affects the
    // build must be added here, or the cache would return a mesh built with its old value.
    const float values[] = {s.agentRadius,
                            s.agentHeight,
                            s.agentClimb,
                            s.agentMaxSlope,
                            s.cellSize,
                            s.cellHeight,
                            s.maxEdgeLength,
                            s.maxSimplificationError,
                            s.minRegionSize,
                            s.mergeRegionSize,
                            static_cast<float>(s.tileSize)};
    h = fnv(values, sizeof(values), h);
    // Hashing the lengths keeps apart inputs whose bytes run together the same but divide
    // differently among the three arrays.
    const uint64_t sizes[] = {input.vertices.size(), input.triangles.size(), input.areas.size()};
    h = fnv(sizes, sizeof(sizes), h);
    h = fnv(input.vertices.data(), input.vertices.size() * sizeof(float), h);
    h = fnv(input.triangles.data(), input.triangles.size() * sizeof(int), h);
    return fnv(input.areas.data(), input.areas.size(), h);
}

bool buildNavMesh(const NavMeshInput& input, const NavMeshSettings& s, NavMeshData& out, std::string& error) {
    // Use `out` only after a true result: when a tile fails, the ones built before it are still in
    // there.
    out = NavMeshData();
    const size_t nverts = input.vertices.size() / 3;
    if (input.vertices.size() % 3 || input.triangles.size() % 3 || input.areas.size() * 3 != input.triangles.size()) {
        error = "navigation input: vertex, triangle and area counts do not match";
        return false;
    }
    for (int i : input.triangles)
        if (i < 0 || static_cast<size_t>(i) >= nverts) {
            error = "navigation input: a triangle names a vertex that does not exist";
            return false;
        }
    for (float v : input.vertices)
        if (!std::isfinite(v)) {
            error = "navigation input: a vertex is not a finite number";
            return false;
        }
    // Negated tests, so that NaN, which fails these comparisons, is refused too.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentRadius >= 0) || !(s.agentHeight > 0) ||
        !(s.agentClimb >= 0) || !(s.agentMaxSlope >= 0 && s.agentMaxSlope < 90) || s.tileSize < 8 ||
        s.tileSize > 1024) {
        error = "navigation settings out of range (cell sizes and agent height > 0, slope 0..90, tile 8..1024)";
        return false;
    }
    if (input.empty()) return true;

    float bmin[3], bmax[3];
    rcCalcBounds(input.vertices.data(), static_cast<int>(nverts), bmin, bmax);
    const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
    // An extent of 30 with tiles of 12.8 gives 3; a flat extent of 0 still gets one tile.
    const int tilesX = std::max(1, static_cast<int>(std::ceil((bmax[0] - bmin[0]) / tileWorld)));
    const int tilesY = std::max(1, static_cast<int>(std::ceil((bmax[2] - bmin[2]) / tileWorld)));
    const unsigned int tileBits = ilog2(nextPow2(static_cast<unsigned int>(tilesX * tilesY)));
    if (tileBits > 14) {
        error = "navigation input covers too many tiles; use a larger tile or cell size";
        return false;
    }
    out.origin[0] = bmin[0];
    out.origin[1] = bmin[1];
    out.origin[2] = bmin[2];
    out.tileWidth = out.tileHeight = tileWorld;
    // Tile and polygon indices share 22 bits, which in a 32-bit Detour reference leaves 10 for the
    // salt, the fewest its init accepts. A grid of 3 by 2 is rounded up to 8 tiles: 3 bits,
    // leaving 1 << 19 polygons for a tile. At the limit of 14 bits 256 remain.
    out.maxTiles = 1 << tileBits;
    out.maxPolys = 1 << (22 - tileBits);

    // Slope marking keeps walkable sources walkable only where they are flat enough.
    std::vector<unsigned char> areas(input.areas.size(), RC_NULL_AREA);
    rcContext ctx(false);
    rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, input.vertices.data(), static_cast<int>(nverts),
                            input.triangles.data(), static_cast<int>(areas.size()), areas.data());
    // Flat obstacles were marked as well and are set back here. They stay in the input with the
    // null area, so they still fill voxels and block the way.
    for (size_t i = 0; i < areas.size(); ++i)
        if (input.areas[i] != kAreaWalkable) areas[i] = RC_NULL_AREA;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounded against the agent: headroom and radius up, climb down. The default settings give 20,
    // 4 and 3 voxels.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // The settings give a side length and Recast wants an area in cells: a side of 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionSize * s.mergeRegionSize);
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // Erosion also eats inwards from the edge of the voxel field, by the agent's radius. The
    // border is wider than that, so the tile proper is not worn away along its seams.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;

    // Triangles sorted into the tiles their bounds touch (with the border), so each tile rasterises only its own.
    const float border = static_cast<float>(cfg.borderSize) * s.cellSize;
    std::vector<TileInput> perTile(static_cast<size_t>(tilesX * tilesY));
    for (size_t t = 0; t < areas.size(); ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &input.vertices[static_cast<size_t>(input.triangles[t * 3 + static_cast<size_t>(k)]) * 3];
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        // With tiles of 12.8 and a border of 1.2, a triangle from 11 to 12 past the origin spans
        // floor(0.77) to floor(1.03), so it goes to tiles 0 and 1. The clamp brings back the
        // border's reach outside the grid and points lying exactly on its far edge.
        const int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - bmin[0]) / tileWorld)), 0, tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - bmin[0]) / tileWorld)), 0, tilesX - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - bmin[2]) / tileWorld)), 0, tilesY - 1);
        const int y1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - bmin[2]) / tileWorld)), 0, tilesY - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                TileInput& ti = perTile[static_cast<size_t>(y) * static_cast<size_t>(tilesX) + static_cast<size_t>(x)];
                ti.triangles.insert(ti.triangles.end(), &input.triangles[t * 3], &input.triangles[t * 3] + 3);
                // One area per three indices; buildTile takes its triangle count from this list.
                ti.areas.push_back(areas[t]);
            }
    }

    for (int y = 0; y < tilesY; ++y)
        for (int x = 0; x < tilesX; ++x) {
            const TileInput& ti =
                perTile[static_cast<size_t>(y) * static_cast<size_t>(tilesX) + static_cast<size_t>(x)];
            if (ti.areas.empty()) continue;
            // The height range is that of the whole input, the same for all tiles.
            const float tileMin[3] = {bmin[0] + static_cast<float>(x) * tileWorld, bmin[1],
                                      bmin[2] + static_cast<float>(y) * tileWorld};
            const float tileMax[3] = {tileMin[0] + tileWorld, bmax[1], tileMin[2] + tileWorld};
            NavMeshTile tile;
            if (!buildTile(ctx, cfg, tileMin, tileMax, input, ti, x, y, s, tile, error)) return false;
            if (!tile.data.empty()) out.tiles.push_back(std::move(tile));
        }
    return true;
}

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

NavMeshPtr createNavMesh(const NavMeshData& data, std::string& error) {
    NavMeshPtr mesh(dtAllocNavMesh());
    dtNavMeshParams params{};
    std::memcpy(params.orig, data.origin, sizeof(params.orig));
    // Data from an empty input has zeros here; they are raised so that Detour still gets a usable,
    // tileless grid.
    params.tileWidth = data.tileWidth > 0 ? data.tileWidth : 1;
    params.tileHeight = data.tileHeight > 0 ? data.tileHeight : 1;
    params.maxTiles = std::max(1, data.maxTiles);
    params.maxPolys = std::max(1, data.maxPolys);
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        error = "could not create the navigation mesh";
        return nullptr;
    }
    for (const NavMeshTile& tile : data.tiles) {
        // Detour takes the size as an int, so a block past this limit is left out, as is an empty
        // one.
        if (tile.data.empty() || tile.data.size() > static_cast<size_t>(1) << 30) continue;
        const int size = static_cast<int>(tile.data.size());
        // Must come from dtAlloc, as DT_TILE_FREE_DATA has the mesh release it with dtFree. `data`
        // keeps its own bytes.
        auto* copy = static_cast<unsigned char*>(dtAlloc(tile.data.size(), DT_ALLOC_PERM));
        if (!copy) {
            error = "out of memory for navigation tiles";
            return nullptr;
        }
        std::memcpy(copy, tile.data.data(), tile.data.size());
        // The mesh owns the copy only once this succeeds, so a refused one is freed here. Tiles
        // added earlier go with `mesh` on return.
        if (dtStatusFailed(mesh->addTile(copy, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            error = "the navigation mesh refused a tile";
            return nullptr;
        }
    }
    return mesh;
}

} // namespace platform::navigation
