#pragma once
// Triangle meshes the window draws: the built-in primitives, terrain heightfields and the sea grid.

#include "platform/core/math.h"
#include "platform/render/mesh_shape.h"
#include "platform/render/renderer.h"

#include <cstdint>
#include <vector>

namespace platform::physics {
class TerrainCollider;
}

namespace app::window {

/// One vertex: position and unit normal in the mesh's own space.
struct Vertex {
    platform::Vec3 position{0};
    platform::Vec3 normal{0, 1, 0};
};

/// Indexed triangles, counter-clockwise seen from outside.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    /// Indices before this one draw the part that may show above an opaque sea (all of them by default).
    size_t aboveCount = 0;
};

/// Whether the three corners of every triangle of `mesh` share one normal (false for a mesh without
/// triangles), so that a triangle's normal is the same wherever it is read.
bool hasFlatNormals(const MeshData& mesh);

/// The primitive of unit size about the origin: a cube of side 1, a sphere of diameter 1, a capsule
/// 2 high and 1 wide, a cylinder 2 high and 1 wide, a plane 10 × 10 facing +y, a quad 1 × 1 facing -z.
/// None gives an empty mesh. `detail` 1 to 3 give the round ones fewer sides, for shapes seen small.
MeshData primitiveMesh(platform::render::PrimitiveMesh kind, int detail = 0);

/// How many detail levels primitiveMesh has (0 the finest).
inline constexpr int kPrimitiveDetails = 4;

/// The terrain's surface in its object's space (origin at the grid's (0, 0) corner); empty when the
/// collider's fields do not describe a usable grid. Triangles with a corner at or above `splitHeight`
/// come first (aboveCount indices), those wholly below it after.
MeshData terrainMesh(const platform::physics::TerrainCollider& terrain, float splitHeight = -1e30f);

/// A shape made by code as a mesh: its normals as given (made unit length), or smooth ones from the
/// faces when it has none. Empty when the shape is unusable (see MeshShape::problem).
MeshData shapeMesh(const platform::render::MeshShape& shape);

/// A repeatable pseudo-random value in 0..1 for `i`, for what must look random yet the same every
/// time and never draw from the game's generator (stars, rain).
float hash01(uint32_t i);

/// The sky's dome: a sphere of unit directions (each vertex's position is its direction) with
/// `segments` sides and its rings packed close about the horizon, where the sky's colour changes fastest.
/// Its triangles from the ring at height kDomeSplit up come first (aboveCount indices); those wholly
/// below it, which an opaque sea hides from a camera close enough above it, after.
MeshData skyDome(int segments);

/// The height (y of the direction) of the sky dome's ring that splits it in skyDome.
inline constexpr float kDomeSplit = -0.1f;

/// `count` stars: unit directions above the horizon, each with its brightness (0..1) in normal.x,
/// one index each (drawn as points). The same every time.
MeshData starField(int count);

/// A flat grid of `cells` × `cells` squares spanning -0.5..0.5 in x and z at y = 0.
MeshData gridMesh(int cells);

/// The same grid cut into `blocks` × `blocks` parts whose triangles follow one another, so that parts
/// out of view can be left out: part (bx, bz) holds indices starts[bz * blocks + bx] up to the next start.
struct BlockedGrid {
    MeshData mesh;
    std::vector<size_t> starts; ///< blocks² + 1 entries, the last where the grid's indices end
};
BlockedGrid blockedGridMesh(int cells, int blocks);

/// The sea: the blocked grid (the wavy patch about the camera) and after it a band of quads joining
/// the patch's edge to the horizon. The band shares the patch's edge vertices, so the two meet
/// without a crack; its outer vertices lie on the same square's edge with y = 1.
struct SeaMesh {
    BlockedGrid patch; ///< the band's triangles run from patch.starts.back() to the end of the indices
};
SeaMesh seaMesh(int cells, int blocks);

} // namespace app::window
