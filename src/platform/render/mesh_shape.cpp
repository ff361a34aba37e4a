/*
 * Checks, measures and classifies triangle shapes built by code. problem() is the gate: it proves
 * that the indices are in range and the coordinates finite, and closed() calls it first because
 * its own indexing and sorting depend on both. radius() and bounds() look at the vertices alone,
 * so they also work on a shape that fails the check.
 */
#include "platform/render/mesh_shape.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace platform::render {

std::string MeshShape::problem() const {
    if (triangles.empty()) return "it has no triangles";
    if (triangles.size() % 3 != 0)
        return "its " + std::to_string(triangles.size()) + " triangle indices are not a whole number of triangles";
    if (!normals.empty() && normals.size() != vertices.size())
        return "it has " + std::to_string(normals.size()) + " normals for " + std::to_string(vertices.size()) +
               " vertices";
    // Reports the first bad index only. With 4 vertices the valid indices are 0 to 3, so a 4 is
    // already refused.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] >= vertices.size())
            return "triangle index " + std::to_string(i) + " is " + std::to_string(triangles[i]) + ", past its " +
                   std::to_string(vertices.size()) + " vertices";
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not a number";
    return {};
}

// Measured from the origin, not from the middle of the shape, so an off-centre shape gets a larger
// radius; 0 without vertices.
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

// Welds vertices that share a position, then checks that the directed edges balance and that the
// signed volume is positive.
bool MeshShape::closed() const {
    if (!problem().empty()) return false;
    // Corners at the same position get the same number.
    auto key = [this](uint32_t i) { return std::tie(vertices[i].x, vertices[i].y, vertices[i].z); };
    std::vector<uint32_t> order(vertices.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    std::vector<uint32_t> place(vertices.size());
    // Walks the vertices in position order and raises the number at each change of position.
    // Vertices at A, B, A sort to A, A, B and get places 0, 1, 0.
    for (size_t i = 0, n = 0; i < order.size(); ++i) {
        if (i > 0 && key(order[i - 1]) != key(order[i])) ++n;
        place[order[i]] = static_cast<uint32_t>(n);
    }
    std::vector<std::pair<uint32_t, uint32_t>> edges, reversed;
    float volume = 0;
    for (size_t t = 0; t < triangles.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t from = place[triangles[t + k]], to = place[triangles[t + (k + 1) % 3]];
            if (from == to) continue; // two corners in one place: the triangle's other two edges pair up
            edges.emplace_back(from, to);
            reversed.emplace_back(to, from);
        }
        const Vec3 &a = vertices[triangles[t]], &b = vertices[triangles[t + 1]], &c = vertices[triangles[t + 2]];
        // Adds six times the signed volume of the tetrahedron from the origin to this triangle.
        // Only the sign of the total is used, so the factor is left in.
        volume += glm::dot(a, glm::cross(b, c));
    }
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    // Sorted, the two lists match only if each directed edge occurs as often as its opposite.
    // Faces turned inside out would still balance, but their volume is negative.
    return edges == reversed && volume > 0;
}

} // namespace platform::render
