#include "app/window/frame/mesh_data.h"

#include "platform/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::window {

using platform::Vec3;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const auto base = static_cast<uint32_t>(m.vertices.size());
    for (Vec3 p : {a, b, c, d})
        m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData cube() {
    MeshData m;
    const float h = 0.5f;
    // Each face: corners counter-clockwise as seen from outside.
    addQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    addQuad(m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    addQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return m;
}

// A sphere of `radius` cut at the equator and pulled apart by `stretch` (0 gives a sphere, more a capsule).
MeshData capsule(float radius, float stretch, int segments, int rings) {
    MeshData m;
    const int half = rings / 2;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings); // 0 at the top
        const float y = std::cos(phi), ring = std::sin(phi);
        const float offset = r <= half ? stretch : -stretch;
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n{ring * std::sin(theta), y, ring * std::cos(theta)};
            m.vertices.push_back({n * radius + Vec3(0, offset, 0), n});
        }
        // The cylinder part: a second copy of the equator row on the lower side.
        if (stretch > 0 && r == half) {
            for (int s = 0; s <= segments; ++s) {
                const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const Vec3 n{std::sin(theta), 0, std::cos(theta)};
                m.vertices.push_back({n * radius + Vec3(0, -stretch, 0), n});
            }
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    const auto rowCount = static_cast<uint32_t>(m.vertices.size()) / row;
    // The first and the last row are the poles: there one triangle of each pair would have no area.
    for (uint32_t r = 0; r + 1 < rowCount; ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s, b = a + row;
            if (r > 0) m.indices.insert(m.indices.end(), {a, b, a + 1});
            if (r + 2 < rowCount) m.indices.insert(m.indices.end(), {a + 1, b, b + 1});
        }
    return m;
}

MeshData cylinder(int segments) {
    MeshData m;
    const float r = 0.5f, h = 1;
    const Vec3 up{0, 1, 0};
    // Round the side, corner s at the top and at the bottom (shared by the two faces beside it), then
    // the same corners for the caps, which face up and down; the caps' centres come last.
    for (int s = 0; s < segments; ++s) {
        const float t = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 d{std::sin(t), 0, std::cos(t)};
        m.vertices.push_back({d * r + up * h, d});
        m.vertices.push_back({d * r - up * h, d});
        m.vertices.push_back({d * r + up * h, up});
        m.vertices.push_back({d * r - up * h, -up});
    }
    const auto n = static_cast<uint32_t>(segments), top = 4 * n, bottom = top + 1;
    m.vertices.push_back({up * h, up});
    m.vertices.push_back({-up * h, -up});
    for (uint32_t s = 0; s < n; ++s) {
        const uint32_t a = 4 * s, b = 4 * ((s + 1) % n);
        m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        m.indices.insert(m.indices.end(), {top, a + 2, b + 2});
        m.indices.insert(m.indices.end(), {bottom, b + 3, a + 3});
    }
    return m;
}

} // namespace

bool hasFlatNormals(const MeshData& mesh) {
    if (mesh.indices.size() < 3) return false;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const platform::Vec3 n = mesh.vertices[mesh.indices[i]].normal;
        if (mesh.vertices[mesh.indices[i + 1]].normal != n || mesh.vertices[mesh.indices[i + 2]].normal != n)
            return false;
    }
    return true;
}

MeshData primitiveMesh(platform::render::PrimitiveMesh kind, int detail) {
    using K = platform::render::PrimitiveMesh;
    // Sides and rings of the round shapes at each detail level (rings stay even: a capsule splits at its middle).
    // Sides stay a multiple of four so that every level keeps the shape's full width.
    constexpr int kSegments[kPrimitiveDetails] = {24, 12, 8, 4}, kRings[kPrimitiveDetails] = {16, 8, 4, 2};
    const auto level = static_cast<size_t>(std::clamp(detail, 0, kPrimitiveDetails - 1));
    MeshData m;
    switch (kind) {
    case K::None:
        break;
    case K::Cube:
        m = cube();
        break;
    case K::Sphere:
        m = capsule(0.5f, 0, kSegments[level], kRings[level]);
        break;
    case K::Capsule:
        m = capsule(0.5f, 0.5f, kSegments[level], kRings[level]);
        break;
    case K::Cylinder:
        m = cylinder(kSegments[level]);
        break;
    case K::Plane:
        addQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
        break;
    case K::Quad:
        addQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
        break;
    }
    m.aboveCount = m.indices.size();
    return m;
}

MeshData terrainMesh(const platform::physics::TerrainCollider& t, float splitHeight) {
    MeshData m;
    if (!t.valid()) return m;
    const int cols = t.columns(), rows = t.rows();
    const float cellX = t.size().x / static_cast<float>(cols - 1), cellZ = t.size().y / static_cast<float>(rows - 1);
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, cols - 1);
        z = std::clamp(z, 0, rows - 1);
        return t.heights()[static_cast<size_t>(z * cols + x)];
    };
    m.vertices.reserve(static_cast<size_t>(cols * rows));
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < cols; ++x) {
            // Central differences give a smooth normal across the grid.
            const Vec3 n = glm::normalize(
                Vec3((h(x - 1, z) - h(x + 1, z)) / (2 * cellX), 1, (h(x, z - 1) - h(x, z + 1)) / (2 * cellZ)));
            m.vertices.push_back({Vec3(static_cast<float>(x) * cellX, h(x, z), static_cast<float>(z) * cellZ), n});
        }
    auto at = [&](int x, int z) { return static_cast<uint32_t>(z * cols + x); };
    std::vector<uint32_t> below;
    auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        const bool under = m.vertices[a].position.y < splitHeight && m.vertices[b].position.y < splitHeight &&
                           m.vertices[c].position.y < splitHeight;
        (under ? below : m.indices).insert(under ? below.end() : m.indices.end(), {a, b, c});
    };
    // The same diagonal as the collision shape, counter-clockwise from above.
    for (int z = 0; z + 1 < rows; ++z)
        for (int x = 0; x + 1 < cols; ++x) {
            add(at(x, z), at(x, z + 1), at(x + 1, z));
            add(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
        }
    m.aboveCount = m.indices.size();
    m.indices.insert(m.indices.end(), below.begin(), below.end());
    return m;
}

MeshData shapeMesh(const platform::render::MeshShape& shape) {
    MeshData m;
    if (!shape.problem().empty()) return m;
    std::vector<Vec3> normals = shape.normals;
    if (normals.empty()) {
        // Each face adds its normal, as long as it is large, to its corners: smooth, weighted by area.
        normals.assign(shape.vertices.size(), Vec3(0));
        for (size_t i = 0; i < shape.triangles.size(); i += 3) {
            const uint32_t a = shape.triangles[i], b = shape.triangles[i + 1], c = shape.triangles[i + 2];
            const Vec3 face = glm::cross(shape.vertices[b] - shape.vertices[a], shape.vertices[c] - shape.vertices[a]);
            for (uint32_t corner : {a, b, c})
                normals[corner] += face;
        }
    }
    m.vertices.reserve(shape.vertices.size());
    for (size_t i = 0; i < shape.vertices.size(); ++i) {
        const float length = glm::length(normals[i]);
        m.vertices.push_back({shape.vertices[i], length > 1e-12f ? normals[i] / length : Vec3(0, 1, 0)});
    }
    m.indices = shape.triangles;
    m.aboveCount = m.indices.size();
    return m;
}

float hash01(uint32_t i) {
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return static_cast<float>(i & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

MeshData skyDome(int segments) {
    MeshData m;
    segments = std::max(3, segments);
    // Heights (the direction's y) of the rings, pole to pole.
    constexpr float kRings[] = {-1,    -0.6f, -0.3f, kDomeSplit, 0,    0.01f, 0.03f, 0.07f,
                                0.13f, 0.22f, 0.35f, 0.5f,       0.7f, 0.87f, 1};
    for (float y : kRings) {
        const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 d{ring * std::sin(theta), y, ring * std::cos(theta)};
            m.vertices.push_back({d, -d});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    // The bands from kDomeSplit up first, then those below it.
    std::vector<uint32_t> below;
    for (uint32_t r = 0; r + 1 < std::size(kRings); ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = r * row + s, b = a + row;
            auto& to = kRings[r] < kDomeSplit ? below : m.indices;
            to.insert(to.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    m.aboveCount = m.indices.size();
    m.indices.insert(m.indices.end(), below.begin(), below.end());
    return m;
}

MeshData starField(int count) {
    MeshData m;
    for (uint32_t i = 0; i < static_cast<uint32_t>(std::max(0, count)); ++i) {
        // Even over the sky above y = 0.05: y uniform in 0.05..1 and the angle uniform.
        const float y = 0.05f + 0.95f * hash01(i * 3), theta = 2 * kPi * hash01(i * 3 + 1);
        const float ring = std::sqrt(1 - y * y);
        m.vertices.push_back(
            {Vec3(ring * std::sin(theta), y, ring * std::cos(theta)), Vec3(0.7f + 0.3f * hash01(i * 3 + 2), 0, 0)});
        m.indices.push_back(i);
    }
    m.aboveCount = m.indices.size();
    return m;
}

MeshData gridMesh(int cells) { return blockedGridMesh(cells, 1).mesh; }

BlockedGrid blockedGridMesh(int cells, int blocks) {
    BlockedGrid g;
    MeshData& m = g.mesh;
    cells = std::max(1, cells);
    blocks = std::clamp(blocks, 1, cells);
    const auto n = static_cast<uint32_t>(cells + 1);
    for (uint32_t z = 0; z < n; ++z)
        for (uint32_t x = 0; x < n; ++x)
            m.vertices.push_back({Vec3(static_cast<float>(x) / static_cast<float>(cells) - 0.5f, 0,
                                       static_cast<float>(z) / static_cast<float>(cells) - 0.5f),
                                  Vec3(0, 1, 0)});
    // Part b spans cells edge(b) up to edge(b + 1) along each axis.
    auto edge = [&](int b) { return static_cast<uint32_t>(b * cells / blocks); };
    for (int bz = 0; bz < blocks; ++bz)
        for (int bx = 0; bx < blocks; ++bx) {
            g.starts.push_back(m.indices.size());
            for (uint32_t z = edge(bz); z < edge(bz + 1); ++z)
                for (uint32_t x = edge(bx); x < edge(bx + 1); ++x) {
                    const uint32_t a = z * n + x;
                    m.indices.insert(m.indices.end(), {a, a + n, a + 1, a + 1, a + n, a + n + 1});
                }
        }
    g.starts.push_back(m.indices.size());
    m.aboveCount = m.indices.size();
    return g;
}

SeaMesh seaMesh(int cells, int blocks) {
    SeaMesh sea{blockedGridMesh(cells, blocks)};
    MeshData& m = sea.patch.mesh;
    const auto n = static_cast<uint32_t>(std::max(1, cells) + 1);
    // The patch's edge walked once around, as vertex indices.
    std::vector<uint32_t> edge;
    for (uint32_t i = 0; i + 1 < n; ++i)
        edge.push_back(i); // z = -0.5, x rising
    for (uint32_t i = 0; i + 1 < n; ++i)
        edge.push_back(i * n + n - 1); // x = 0.5, z rising
    for (uint32_t i = n - 1; i > 0; --i)
        edge.push_back((n - 1) * n + i); // z = 0.5, x falling
    for (uint32_t i = n - 1; i > 0; --i)
        edge.push_back(i * n); // x = -0.5, z falling
    const auto outer = static_cast<uint32_t>(m.vertices.size());
    for (uint32_t e : edge) {
        const Vec3 p = m.vertices[e].position;
        m.vertices.push_back({Vec3(p.x, 1, p.z), Vec3(0, 1, 0)});
    }
    const auto count = static_cast<uint32_t>(edge.size());
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t j = (i + 1) % count;
        m.indices.insert(m.indices.end(), {edge[i], outer + i, edge[j], edge[j], outer + i, outer + j});
    }
    m.aboveCount = m.indices.size();
    return sea;
}

} // namespace app::window
