#include "app/window/frame/occlusion.h"

#include <algorithm>
#include <cmath>

namespace app::window {

using namespace platform;

namespace {

// How much nearer than a box the picture must be to hide it (depth in -1..1): what merely touches
// or fights for the same depth is drawn, as the GL would decide it.
constexpr float kDepthMargin = 1e-5f;

// How far inside an outline's edge a cell must lie, that rounding never lets a cell in. [Units: cells]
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
    const auto cross = [](const Corner& o, const Corner& p, const Corner& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    // The box lies beyond each face turned to the eye, so its near side at any point of its outline
    // is the farthest of those faces' planes there (their depth is a plane across the picture).
    // A face seen edge on covers nothing; one turned just away is kept, which is only safer.
    struct Plane {
        float dzdx, dzdy, z0;
    };
    std::array<Plane, 6> planes;
    size_t planeCount = 0;
    for (size_t f = 0; f < 6; ++f) {
        const size_t axis = f / 2;
        const float side = f % 2 ? 1.0f : -1.0f;
        const Vec3 along(model[static_cast<int>(axis)]);
        Vec3 out =
            glm::cross(Vec3(model[static_cast<int>((axis + 1) % 3)]), Vec3(model[static_cast<int>((axis + 2) % 3)]));
        if (glm::dot(out, along) * side < 0) out = -out;
        const Vec3 toEye =
            m_perspective ? m_eye - (Vec3(model[3]) + along * (side * half[static_cast<int>(axis)])) : m_eye;
        if (glm::dot(out, toEye) < -1e-4f * glm::length(out) * glm::length(toEye)) continue;
        const Corner& a = corners[static_cast<size_t>(kFaces[f][0])];
        const Corner& b = corners[static_cast<size_t>(kFaces[f][1])];
        const Corner& c = corners[static_cast<size_t>(kFaces[f][2])];
        const Corner& d = corners[static_cast<size_t>(kFaces[f][3])];
        // Through the larger of the face's two halves.
        const bool first = std::abs(cross(a, b, c)) >= std::abs(cross(a, c, d));
        const Corner& p = first ? b : c;
        const Corner& q = first ? c : d;
        const float det = cross(a, p, q);
        if (std::abs(det) < 1e-6f) continue;
        const float dzdx = ((p.z - a.z) * (q.y - a.y) - (q.z - a.z) * (p.y - a.y)) / det;
        const float dzdy = ((q.z - a.z) * (p.x - a.x) - (p.z - a.z) * (q.x - a.x)) / det;
        planes[planeCount++] = {dzdx, dzdy, a.z - dzdx * a.x - dzdy * a.y};
    }
    if (planeCount == 0) return;

    // The outline: the convex hull of the corners, counter-clockwise (monotone chain).
    std::array<Corner, 8> sorted = corners;
    std::sort(sorted.begin(), sorted.end(),
              [](const Corner& l, const Corner& r) { return l.x < r.x || (l.x == r.x && l.y < r.y); });
    std::array<Corner, 16> hull;
    size_t n = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t chainStart = n;
        for (size_t k = 0; k < 8; ++k) {
            const Corner& c = sorted[pass == 0 ? k : 7 - k];
            while (n >= chainStart + 2 && cross(hull[n - 2], hull[n - 1], c) <= 0)
                --n;
            hull[n++] = c;
        }
        --n; // each chain's last point starts the other
    }
    if (n < 3) return;

    float minX = hull[0].x, maxX = minX, minY = hull[0].y, maxY = minY, farthest = corners[0].z;
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, hull[i].x);
        maxX = std::max(maxX, hull[i].x);
        minY = std::min(minY, hull[i].y);
        maxY = std::max(maxY, hull[i].y);
    }
    for (const Corner& c : corners)
        farthest = std::max(farthest, c.z);
    // Only cells wholly inside the outline's bounds can be wholly inside it.
    const int x0 = std::max(static_cast<int>(std::ceil(minX)), 0);
    const int x1 = std::min(static_cast<int>(std::floor(maxX)) - 1, m_width - 1);
    const int y0 = std::max(static_cast<int>(std::ceil(minY)), 0);
    const int y1 = std::min(static_cast<int>(std::floor(maxY)) - 1, m_height - 1);
    if (x0 > x1 || y0 > y1) return;

    // Each edge as A x + B y + C, positive inside; its least over the cell from (x, y) to
    // (x + 1, y + 1) is at (x, y) plus the negative ones of A and B. A plane's greatest, likewise.
    struct Edge {
        float a, b, c;
    };
    std::array<Edge, 16> edges;
    for (size_t i = 0; i < n; ++i) {
        const Corner& from = hull[i];
        const Corner& to = hull[(i + 1) % n];
        const float ea = from.y - to.y, eb = to.x - from.x;
        edges[i] = {ea, eb, -(ea * from.x + eb * from.y) + std::min(ea, 0.0f) + std::min(eb, 0.0f)};
    }
    for (size_t i = 0; i < planeCount; ++i)
        planes[i].z0 += std::max(planes[i].dzdx, 0.0f) + std::max(planes[i].dzdy, 0.0f);
    for (int y = y0; y <= y1; ++y) {
        // Along a row each edge bounds the cells inside from one side.
        const auto fy = static_cast<float>(y);
        float left = static_cast<float>(x0), right = static_cast<float>(x1);
        for (size_t i = 0; i < n; ++i) {
            const Edge& e = edges[i];
            const float rest = e.b * fy + e.c;
            if (e.a > 0)
                left = std::max(left, std::ceil(-rest / e.a + kEdgeMargin));
            else if (e.a < 0)
                right = std::min(right, std::floor(-rest / e.a - kEdgeMargin));
            else if (rest < 0)
                right = left - 1;
        }
        if (!(left <= right)) continue;
        float* row = &m_depth[static_cast<size_t>(y * m_width)];
        for (auto x = static_cast<int>(left); x <= static_cast<int>(right); ++x) {
            const auto fx = static_cast<float>(x);
            float z = planes[0].z0 + planes[0].dzdx * fx + planes[0].dzdy * fy;
            for (size_t i = 1; i < planeCount; ++i)
                z = std::max(z, planes[i].z0 + planes[i].dzdx * fx + planes[i].dzdy * fy);
            row[x] = std::min(row[x], std::min(z, farthest));
        }
    }
}

} // namespace app::window
