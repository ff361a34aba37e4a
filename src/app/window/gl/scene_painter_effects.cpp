#include "app/window/gl/scene_painter_parts.h"

#include "app/window/frame/culling.h"

#include <epoxy/gl.h>

#include <cmath>

namespace app::window {

using namespace platform;

namespace {

void push(std::vector<float>& out, Vec3 p, Vec4 c, Vec2 uv) {
    out.insert(out.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
}

// Two triangles spanning a..d (corners in order around the quad).
void pushQuad(std::vector<float>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec4 ca, Vec4 cb) {
    push(out, a, ca, {0, 0});
    push(out, b, cb, {1, 0});
    push(out, c, cb, {1, 1});
    push(out, a, ca, {0, 0});
    push(out, c, cb, {1, 1});
    push(out, d, ca, {0, 1});
}

} // namespace

void ScenePainter::drawEffects(const FrameView& v, const Mat4& viewProj) {
    const Mat4 inv = glm::inverse(v.view);
    // The camera's right and up in world space, for camera-facing quads.
    const Vec3 right = glm::normalize(Vec3(inv[0])), up = glm::normalize(Vec3(inv[1]));
    GlProgram& p = m_programs->unlit;
    p.use();
    bindFog(p, v);
    p.set("uViewProj", viewProj);
    p.set("uCamPos", v.cameraPosition);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);

    std::vector<float> quads;
    for (const LineView& l : v.lines) {
        const size_t n = l.points.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            const Vec3 a = l.points[i], b = l.points[i + 1];
            const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
            const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            const float wa = glm::mix(l.startWidth, l.endWidth, ta) * 0.5f,
                        wb = glm::mix(l.startWidth, l.endWidth, tb) * 0.5f;
            Vec3 side = glm::cross(b - a, v.cameraPosition - a);
            if (glm::length(side) < 1e-6f) continue;
            side = glm::normalize(side);
            pushQuad(quads, a - side * wa, b - side * wb, b + side * wb, a + side * wa, l.color, l.color);
        }
    }
    p.set("uRound", 0);
    m_stream->drawTriangles(quads);

    quads.clear();
    for (const Billboard& b : v.particles) {
        const Vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
        pushQuad(quads, b.position - r - u, b.position + r - u, b.position + r + u, b.position - r + u, b.color,
                 b.color);
    }
    p.set("uRound", 1);
    m_stream->drawTriangles(quads);

    // Rain: streaks falling through a box around the camera, placed by index so each frame repeats. Most
    // lie outside the view (behind the camera or beside it) and are left out.
    quads.clear();
    const std::array<Vec4, 6> planes = frustumPlanes(viewProj);
    const float box = 24, fall = 14;
    const Vec4 top{0.75f, 0.8f, 0.9f, 0.0f}, bottom{0.75f, 0.8f, 0.9f, 0.45f};
    for (int i = 0; i < v.rainDrops; ++i) {
        const auto u = static_cast<uint32_t>(i) * 3;
        float x = (hash01(u) - 0.5f) * box, z = (hash01(u + 1) - 0.5f) * box;
        // Drops brushing the lens would be drawn as wide bars; keep them an arm's length away.
        if (std::abs(x) < 1.5f && std::abs(z) < 1.5f) x += x < 0 ? -1.5f : 1.5f;
        const float y = box * 0.5f - std::fmod(hash01(u + 2) * box + v.time * fall, box);
        const Vec3 base =
            Vec3(std::floor(v.cameraPosition.x), v.cameraPosition.y, std::floor(v.cameraPosition.z)) + Vec3(x, y, z);
        const Vec3 tail = base + Vec3(0, 0.6f, 0);
        const Vec3 side = right * 0.015f;
        const Vec3 reach = glm::abs(side);
        if (!boxMayShow(planes, glm::min(base, tail) - reach, glm::max(base, tail) + reach)) continue;
        pushQuad(quads, base - side, base + side, tail + side, tail - side, bottom, top);
    }
    p.set("uRound", 0);
    m_stream->drawTriangles(quads);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

} // namespace app::window
