#include "combat/model_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace game {

using platform::Vec3;
using platform::render::MeshShape;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

uint32_t index(const MeshShape& m) { return static_cast<uint32_t>(m.vertices.size()); }

// A triangle of existing vertices, wound so that its face looks along `outward`.
void triangle(MeshShape& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    const Vec3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.triangles.insert(m.triangles.end(), {a, b, c});
}

// A flat convex face of its own vertices (so it shades flat), looking along `outward`.
void face(MeshShape& m, const std::vector<Vec3>& corners, Vec3 outward) {
    const uint32_t base = index(m);
    m.vertices.insert(m.vertices.end(), corners.begin(), corners.end());
    for (uint32_t i = 1; i + 1 < corners.size(); ++i)
        triangle(m, base, base + i, base + i + 1, outward);
}

Vec3 centroid(const std::vector<Vec3>& points) {
    Vec3 c(0);
    for (const Vec3& p : points)
        c += p;
    return c / static_cast<float>(points.size());
}

// A convex outline in the z-y plane pushed out to ±halfWidth[i] along x at each corner.
void prism(MeshShape& m, const std::vector<std::pair<float, float>>& outline, const std::vector<float>& halfWidth) {
    std::vector<Vec3> front, back;
    for (size_t i = 0; i < outline.size(); ++i) {
        front.emplace_back(halfWidth[i], outline[i].second, outline[i].first);
        back.emplace_back(-halfWidth[i], outline[i].second, outline[i].first);
    }
    face(m, front, Vec3(1, 0, 0));
    face(m, back, Vec3(-1, 0, 0));
    const Vec3 middle = (centroid(front) + centroid(back)) * 0.5f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const size_t j = (i + 1) % outline.size();
        const std::vector<Vec3> side{front[i], front[j], back[j], back[i]};
        face(m, side, centroid(side) - middle);
    }
}

// A round tube through `points` with radius `radii[i]` at each, closed at both ends.
void tube(MeshShape& m, const std::vector<Vec3>& points, const std::vector<float>& radii, int sides = 8) {
    const uint32_t first = index(m);
    Vec3 u(0);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3 along = glm::normalize(points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0]);
        // Each ring turns the last one's frame only as far as the tube bends, so that no side twists.
        if (i == 0) {
            const Vec3 ref = std::abs(along.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
            u = glm::normalize(glm::cross(along, ref));
        } else {
            u = glm::normalize(u - along * glm::dot(u, along));
        }
        const Vec3 v = glm::cross(along, u);
        for (int s = 0; s < sides; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            m.vertices.push_back(points[i] + (u * std::cos(a) + v * std::sin(a)) * radii[i]);
        }
    }
    const auto ring = static_cast<uint32_t>(sides);
    for (uint32_t i = 0; i + 1 < points.size(); ++i)
        for (uint32_t s = 0; s < ring; ++s) {
            const uint32_t a = first + i * ring + s, b = first + i * ring + (s + 1) % ring;
            const uint32_t c = a + ring, d = b + ring;
            const Vec3 out = m.vertices[a] - points[i];
            triangle(m, a, b, d, out);
            triangle(m, a, d, c, out);
        }
    for (const size_t end : {size_t{0}, points.size() - 1}) {
        const Vec3 out = end == 0 ? points[0] - points[1] : points[end] - points[end - 1];
        const uint32_t base = first + static_cast<uint32_t>(end) * ring;
        for (uint32_t s = 1; s + 1 < ring; ++s)
            triangle(m, base, base + s, base + s + 1, out);
    }
}

// A sphere of radius 0.5 with lumps of relative size `lumps`, its foot cut flat below `floor`.
MeshShape lumpySphere(uint32_t seed, float lumps, float floor) {
    MeshShape m;
    constexpr int kRings = 10, kSides = 14;
    // Three waves with phases from the seed: the same seed always gives the same rock.
    float phase[6];
    uint32_t h = seed * 2654435761u + 0x9e3779b9u;
    for (float& p : phase) {
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        p = static_cast<float>(h % 6283u) / 1000.0f;
    }
    // Each pole is one vertex at the sphere's radius, the waves' mean round any ring: a vertex for each side
    // there would take each its own height and leave slits between the sides.
    m.vertices.emplace_back(0, 0.5f, 0);
    for (int r = 1; r < kRings; ++r) {
        const float theta = kPi * static_cast<float>(r) / kRings;
        for (int s = 0; s < kSides; ++s) {
            const float phi = 2 * kPi * static_cast<float>(s) / kSides;
            const Vec3 dir{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            const float wave = std::sin(3 * phi + phase[0]) * std::sin(2 * theta + phase[1]) +
                               0.6f * std::sin(5 * phi + phase[2]) * std::cos(3 * theta + phase[3]) +
                               0.4f * std::sin(7 * phi + phase[4] + 4 * theta + phase[5]);
            Vec3 p = dir * (0.5f * (1 + lumps * wave / 2));
            p.y = std::max(p.y, floor);
            m.vertices.push_back(p);
        }
    }
    m.vertices.emplace_back(0, std::max(-0.5f, floor), 0);
    // Vertex s of ring r; the poles are the first and the last vertex.
    auto at = [](uint32_t r, uint32_t s) -> uint32_t {
        if (r == 0) return 0;
        if (r == kRings) return (kRings - 1) * kSides + 1;
        return 1 + (r - 1) * kSides + s % kSides;
    };
    for (uint32_t r = 0; r < kRings; ++r)
        for (uint32_t s = 0; s < kSides; ++s) {
            const uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            const Vec3 out = m.vertices[a] + m.vertices[d];
            if (r > 0) triangle(m, a, b, d, out);
            if (r + 1 < kRings) triangle(m, a, d, c, out);
        }
    return m;
}

MeshShape axeHead() {
    MeshShape m;
    // The poll round the haft, then the blade flaring to its thin edge.
    prism(m, {{-0.04f, -0.035f}, {0.04f, -0.035f}, {0.04f, 0.035f}, {-0.04f, 0.035f}},
          {0.022f, 0.022f, 0.022f, 0.022f});
    prism(m, {{0.04f, -0.03f}, {0.16f, -0.1f}, {0.17f, 0.0f}, {0.16f, 0.1f}, {0.04f, 0.03f}},
          {0.014f, 0.002f, 0.002f, 0.002f, 0.014f});
    return m;
}

MeshShape pickHead() {
    MeshShape m;
    std::vector<Vec3> points;
    std::vector<float> radii;
    constexpr int kSteps = 12;
    constexpr float kBend = 1.2f, kRadius = 0.2f;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps * 2 - 1; // -1..1 along the bar
        const float a = t * kBend;
        points.emplace_back(0, kRadius * (std::cos(a) - 1), kRadius * std::sin(a));
        radii.push_back(0.004f + 0.02f * (1 - std::abs(t)));
    }
    tube(m, points, radii);
    return m;
}

MeshShape hook() {
    MeshShape m;
    tube(m, {{0, 0, 0}, {0, 0.24f, 0}}, {0.014f, 0.014f});
    tube(m, {{0, 0.24f, 0}, {0, 0.27f, 0}}, {0.028f, 0.028f}); // the eye for the rope
    for (int prong = 0; prong < 4; ++prong) {
        const float a = static_cast<float>(prong) * kPi / 2 + kPi / 4;
        const Vec3 out{std::cos(a), 0, std::sin(a)};
        std::vector<Vec3> points;
        std::vector<float> radii;
        constexpr int kSteps = 6;
        for (int i = 0; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            const float bend = t * kPi * 0.6f;
            points.push_back(out * (0.07f * std::sin(bend)) + Vec3(0, 0.05f - 0.07f * std::cos(bend) + 0.02f, 0));
            radii.push_back(0.012f * (1 - 0.8f * t));
        }
        tube(m, points, radii, 6);
    }
    return m;
}

MeshShape rod() {
    MeshShape m;
    tube(m, {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}}, {0.016f, 0.01f, 0.004f}, 6);
    return m;
}

MeshShape crystal() {
    MeshShape m;
    constexpr int kSides = 6;
    std::vector<Vec3> foot, shoulder;
    for (int s = 0; s < kSides; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / kSides;
        foot.emplace_back(0.16f * std::cos(a), 0, 0.16f * std::sin(a));
        shoulder.emplace_back(0.14f * std::cos(a), 0.7f, 0.14f * std::sin(a));
    }
    const Vec3 tip{0, 1, 0}, middle{0, 0.5f, 0};
    face(m, foot, Vec3(0, -1, 0));
    for (int s = 0; s < kSides; ++s) {
        const size_t t = static_cast<size_t>((s + 1) % kSides), i = static_cast<size_t>(s);
        const std::vector<Vec3> side{foot[i], foot[t], shoulder[t], shoulder[i]};
        face(m, side, centroid(side) - middle);
        const std::vector<Vec3> cap{shoulder[i], shoulder[t], tip};
        face(m, cap, centroid(cap) - middle);
    }
    return m;
}

} // namespace

MeshShape makeModelShape(ModelShape shape, uint32_t seed) {
    switch (shape) {
    case ModelShape::None:
        return {};
    case ModelShape::AxeHead:
        return axeHead();
    case ModelShape::PickHead:
        return pickHead();
    case ModelShape::Hook:
        return hook();
    case ModelShape::Rod:
        return rod();
    case ModelShape::Boulder:
        return lumpySphere(seed, 0.35f, -0.3f);
    case ModelShape::Crystal:
        return crystal();
    case ModelShape::Canopy:
        return lumpySphere(seed, 0.5f, -1);
    }
    return {};
}

} // namespace game
