#include "platform/render/mesh_shape.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

std::string MeshShape::problem() const {
    if (triangles.empty()) return "it has no triangles";
    if (triangles.size() % 3 != 0)
        return "its " + std::to_string(triangles.size()) + " triangle indices are not a whole number of triangles";
    if (!normals.empty() && normals.size() != vertices.size())
        return "it has " + std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) +
               " vertices";
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size())
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", past its " +
                   std::to_string(vertices.size()) + " vertices";
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a number";
    return {};
}

float MeshShape::radius() const {
    float r = 0;
    for (const Vec3& v : vertices)
        r = std::max(r, glm::length(v));
    return r;
}

std::pair<Vec3, Vec3> MeshShape::bounds() const {
    if (vertices.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo, hi};
}

} // namespace platform::render
