/*
 * Turns a height grid into triangles for the navigation mesh, the grid being given inline or read
 * from a terrain file. Loading and triangle output go through the same grid check, so a grid that
 * loadError() reports adds no triangles either.
 */
#include "platform/navigation/nav_mesh_terrain.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/terrain_file.h"

namespace platform::navigation {

void NavMeshTerrain::describe(Descriptor<NavMeshTerrain>& d) {
    d.field("columns", &NavMeshTerrain::columns)
        .field("rows", &NavMeshTerrain::rows)
        .field("size", &NavMeshTerrain::size)
        .field("heights", &NavMeshTerrain::heights)
        .field("heightmap", &NavMeshTerrain::heightmap,
               [](NavMeshTerrain& t, const std::string& name) { return t.loadHeightmap(name); })
        .field("navMeshArea", &NavMeshTerrain::navMeshArea);
}

std::string NavMeshTerrain::loadHeightmap(const std::string& name) {
    // Fills columns, rows and heights but not size, which keeps the value its own field gave it.
    return physics::loadTerrainAsset(engine().assetRoot(), name, columns, rows, heights);
}

void NavMeshTerrain::appendTriangles(physics::TriangleSoup& out) const {
    if (physics::validTerrainGrid(columns, rows, size, heights))
        physics::appendTerrainTriangles(transform().localToWorld(), columns, rows, size, heights, out);
}

std::string NavMeshTerrain::loadError() {
    // A grid of 3 columns and 2 rows, for example, needs 6 heights.
    if (physics::validTerrainGrid(columns, rows, size, heights)) return "";
    return "NavMeshTerrain needs columns, rows >= 2, a positive size and columns x rows finite heights";
}

} // namespace platform::navigation
