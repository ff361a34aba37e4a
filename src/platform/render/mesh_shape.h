#pragma once
// MeshShape: triangles made by code, which a MeshFilter draws in place of its primitive.

#include "platform/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::render {

/// Vertices in the object's own space, optional unit normals (one per vertex; none: the window
/// makes smooth ones from the faces) and index triples, counter-clockwise seen from outside.
struct MeshShape {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<uint32_t> triangles;

    /// Empty when the shape can be drawn, otherwise what is wrong with it, in a sentence.
    std::string problem() const;
    /// The radius about the origin of the sphere that holds every vertex. [Units: object units]
    float radius() const;
    /// The smallest box about the vertices, as its two corners (both zero without vertices).
    std::pair<Vec3, Vec3> bounds() const;
    /// Whether the triangles wrap space with every face looking out, so that from outside no back face
    /// can show: a drawable shape each of whose edges is gone along as often the other way round by
    /// other triangles (corners compared by position, as a flat face has corners of its own), with the
    /// space it wraps positive.
    bool closed() const;
};

} // namespace platform::render
