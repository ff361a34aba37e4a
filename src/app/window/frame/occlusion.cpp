#include "app/window/frame/occlusion.h"

#include <algorithm>
#include <cmath>

namespace app::window {

using namespace platform;

namespace {

// How much nearer than a box the picture must be to hide it (depth in -1..1): what merely touches
// or fights for the same depth is drawn, as the GL would decide it.
constexpr float kDepthMargin = 1e-5f;

// How far inside a quad's edge a cell must lie, that rounding never lets a cell in. [Units: cells]
constexpr float kEdgeMargin = 1e-3f;

// The box's faces, -x, +x, -y, +y, -z and +z, each by its corners in order round it (corner bits: 1 +x, 2 +y, 4 +z).
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

} // namespace

OcclusionBuffer::OcclusionBuffer(int width, int height)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_depth(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 1.0f) {}

void OcclusionBuffer::reset(const Mat4& viewProj) {
    m_viewProj = viewProj;
    std::fill(m_depth.begin(), m_depth.end(), 1.0f);
    // The eye is what the view maps to depth's -w end at w = 0: a point under a perspective, a
    // direction under an orthographic view.
    m_perspective = viewProj[0][3] != 0 || viewProj[1][3] != 0 || viewProj[2][3] != 0;
    const Vec4 eye = glm::inverse(viewProj) * Vec4(0, 0, -1, 0);
    m_eye = m_perspective ? Vec3(eye) / eye.w : Vec3(eye);
}

bool OcclusionBuffer::project(const Mat4& model, Vec3 half, std::array<Corner, 8>& corners) const {
    const Mat4 m = m_viewProj * model;
    for (int i = 0; i < 8; ++i) {
        const Vec4 p = m * Vec4(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z, 1);
        if (!(p.w > 1e-6f) || p.z < -p.w || p.z > p.w) return false;
        const float inv = 1.0f / p.w;
        corners[static_cast<size_t>(i)] = {(p.x * inv * 0.5f + 0.5f) * static_cast<float>(m_width),
                                           (p.y * inv * 0.5f + 0.5f) * static_cast<float>(m_height), p.z * inv};
    }
    return true;
}

bool OcclusionBuffer::mayShow(const Mat4& model, Vec3 half) const {
    std::array<Corner, 8> corners;
    if (!project(model, half, corners)) return true;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY, nearest = corners[0].z;
    for (const Corner& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
        nearest = std::min(nearest, c.z);
    }
    // Every cell the outline touches, its edges included.
    const int x0 = std::max(static_cast<int>(std::floor(minX)), 0);
    const int x1 = std::min(static_cast<int>(std::floor(maxX)), m_width - 1);
    const int y0 = std::max(static_cast<int>(std::floor(minY)), 0);
    const int y1 = std::min(static_cast<int>(std::floor(maxY)), m_height - 1);
    if (x0 > x1 || y0 > y1) return true; // off the picture: the view's planes decide
    const float hiddenBelow = nearest - kDepthMargin;
    for (int y = y0; y <= y1; ++y) {
        const float* row = &m_depth[static_cast<size_t>(y * m_width)];
        for (int x = x0; x <= x1; ++x)
            if (row[x] >= hiddenBelow) return true;
    }
    return false;
}

void OcclusionBuffer::addBox(const Mat4& model, Vec3 half) {
    // A mirrored box turns its far faces to a GL that culls back faces: what lies inside it shows.
    if (glm::determinant(glm::mat3(model)) <= 0) return;
    std::array<Corner, 8> corners;
    if (!project(model, half, corners)) return;
    // Only the faces turned to the eye: the others lie behind them, inside the same outline.
    for (size_t f = 0; f < 6; ++f) {
        const size_t axis = f / 2;
        const float side = f % 2 ? 1.0f : -1.0f;
        const Vec3 along(model[static_cast<int>(axis)]);
        Vec3 out =
            glm::cross(Vec3(model[static_cast<int>((axis + 1) % 3)]), Vec3(model[static_cast<int>((axis + 2) % 3)]));
        if (glm::dot(out, along) * side < 0) out = -out;
        const Vec3 toEye =
            m_perspective ? m_eye - (Vec3(model[3]) + along * (side * half[static_cast<int>(axis)])) : m_eye;
        if (glm::dot(out, toEye) <= 0) continue;
        const int* q = kFaces[f];
        fillQuad(corners[static_cast<size_t>(q[0])], corners[static_cast<size_t>(q[1])],
                 corners[static_cast<size_t>(q[2])], corners[static_cast<size_t>(q[3])]);
    }
}

void OcclusionBuffer::fillQuad(const Corner& a, const Corner& b, const Corner& c, const Corner& d) {
    const auto cross = [](const Corner& o, const Corner& p, const Corner& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const float area = cross(a, b, c) + cross(a, c, d);
    if (std::abs(area) < 1e-6f) return; // seen edge on
    // Round the quad counter-clockwise, so that inside is where every edge's function is positive.
    const std::array<const Corner*, 4> ring =
        area > 0 ? std::array<const Corner*, 4>{&a, &b, &c, &d} : std::array<const Corner*, 4>{&a, &d, &c, &b};

    // Depth is a plane across a flat face's picture; taken through the larger of its two halves.
    const Corner& o = a;
    const Corner& p = std::abs(cross(a, b, c)) >= std::abs(cross(a, c, d)) ? b : c;
    const Corner& q = &p == &b ? c : d;
    const float det = cross(o, p, q);
    const float dzdx = ((p.z - o.z) * (q.y - o.y) - (q.z - o.z) * (p.y - o.y)) / det;
    const float dzdy = ((q.z - o.z) * (p.x - o.x) - (p.z - o.z) * (q.x - o.x)) / det;
    const float farthest = std::max({a.z, b.z, c.z, d.z});

    const float minX = std::min({a.x, b.x, c.x, d.x}), maxX = std::max({a.x, b.x, c.x, d.x});
    const float minY = std::min({a.y, b.y, c.y, d.y}), maxY = std::max({a.y, b.y, c.y, d.y});
    // Only cells wholly inside the quad's bounds can be wholly inside it.
    const int x0 = std::max(static_cast<int>(std::ceil(minX)), 0);
    const int x1 = std::min(static_cast<int>(std::floor(maxX)) - 1, m_width - 1);
    const int y0 = std::max(static_cast<int>(std::ceil(minY)), 0);
    const int y1 = std::min(static_cast<int>(std::floor(maxY)) - 1, m_height - 1);
    if (x0 > x1 || y0 > y1) return;

    // Each edge as A x + B y + C, positive inside; its least over the cell from (x, y) to
    // (x + 1, y + 1) is at (x, y) plus the negative ones of A and B.
    struct Edge {
        float a, b, c;
    };
    std::array<Edge, 4> edges;
    for (size_t i = 0; i < 4; ++i) {
        const Corner& s = *ring[i];
        const Corner& e = *ring[(i + 1) % 4];
        const float ea = s.y - e.y, eb = e.x - s.x;
        edges[i] = {ea, eb, -(ea * s.x + eb * s.y) + std::min(ea, 0.0f) + std::min(eb, 0.0f)};
    }
    // The depth's greatest over the cell, likewise.
    const float zCorner = std::max(dzdx, 0.0f) + std::max(dzdy, 0.0f) + o.z - dzdx * o.x - dzdy * o.y;
    for (int y = y0; y <= y1; ++y) {
        // Along a row each edge bounds the cells inside from one side.
        const auto fy = static_cast<float>(y);
        float from = static_cast<float>(x0), to = static_cast<float>(x1);
        for (const Edge& e : edges) {
            const float rest = e.b * fy + e.c;
            if (e.a > 0)
                from = std::max(from, std::ceil(-rest / e.a + kEdgeMargin));
            else if (e.a < 0)
                to = std::min(to, std::floor(-rest / e.a - kEdgeMargin));
            else if (rest < 0)
                to = from - 1;
        }
        if (!(from <= to)) continue;
        float* row = &m_depth[static_cast<size_t>(y * m_width)];
        const float zRow = zCorner + dzdy * fy;
        for (auto x = static_cast<int>(from); x <= static_cast<int>(to); ++x) {
            const float z = std::min(zRow + dzdx * static_cast<float>(x), farthest);
            row[x] = std::min(row[x], z);
        }
    }
}

} // namespace app::window
