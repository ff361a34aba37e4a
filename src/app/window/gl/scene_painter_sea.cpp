#include "app/window/gl/scene_painter_parts.h"

#include "app/window/frame/culling.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace app::window {

using namespace platform;

namespace {

constexpr int kSeaCells = 24;   ///< squares along each side of the sea's wavy patch
constexpr int kSeaBlocks = 8;   ///< parts along each side that are left out when out of view
constexpr float kSeaPatch = 48; ///< half the side of the wavy patch [Units: world units]

} // namespace

void ScenePainter::createSea() {
    SeaMesh sea = seaMesh(kSeaCells, kSeaBlocks);
    m_seaGrid = GpuMesh(sea.patch.mesh);
    m_seaBlockStarts = std::move(sea.patch.starts);
    m_seaIndexCount = sea.patch.mesh.indices.size();
}

void ScenePainter::drawSea(const FrameView& v, const Mat4& viewProj) {
    if (!v.sea.present) return;
    GlProgram& p = m_programs->water[std::clamp(static_cast<size_t>(v.sea.mode), size_t{0}, size_t{2})];
    p.use();
    bindSky(p, v);
    bindFog(p, v);
    p.set("uViewProj", viewProj);
    // Snapped to whole units so that the grid does not swim as the camera moves.
    const Vec2 origin(std::round(v.cameraPosition.x), std::round(v.cameraPosition.z));
    p.set("uOrigin", origin);
    p.set("uReach", seaReach(v));
    p.set("uPatch", kSeaPatch);
    p.set("uGridStep", 2.0f / kSeaCells);
    p.set("uHeight", v.sea.height);
    p.set("uTime", v.time);
    p.set("uColor", v.sea.color);
    p.set("uAmbient", v.ambient);
    p.set("uCamPos", v.cameraPosition);
    const bool blend = v.sea.mode == render::WaterMode::Refractive;
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Only the parts of the patch in view, found as the vertex shader places them (see kWaterVertex):
    // grid coordinate u in -1..1 lands u |u| kSeaPatch from the origin. The band to the horizon is
    // a few large triangles, always drawn.
    const std::array<Vec4, 6> planes = frustumPlanes(viewProj);
    auto place = [&](int cell) {
        const float u = 2 * static_cast<float>(cell) / static_cast<float>(kSeaCells) - 1;
        return u * std::abs(u) * kSeaPatch;
    };
    std::vector<int> firsts, counts;
    // Parts in view one after another make one run.
    auto addRun = [&](int first, int count) {
        if (!firsts.empty() && firsts.back() + counts.back() == first)
            counts.back() += count;
        else {
            firsts.push_back(first);
            counts.push_back(count);
        }
    };
    for (int bz = 0; bz < kSeaBlocks; ++bz)
        for (int bx = 0; bx < kSeaBlocks; ++bx) {
            const Vec3 lo(origin.x + place(bx * kSeaCells / kSeaBlocks), v.sea.height - kWaveMargin,
                          origin.y + place(bz * kSeaCells / kSeaBlocks));
            const Vec3 hi(origin.x + place((bx + 1) * kSeaCells / kSeaBlocks), v.sea.height + kWaveMargin,
                          origin.y + place((bz + 1) * kSeaCells / kSeaBlocks));
            if (!boxMayShow(planes, lo, hi)) continue;
            const auto block = static_cast<size_t>(bz * kSeaBlocks + bx);
            const int first = static_cast<int>(m_seaBlockStarts[block]);
            addRun(first, static_cast<int>(m_seaBlockStarts[block + 1]) - first);
        }
    const int bandFirst = static_cast<int>(m_seaBlockStarts.back());
    addRun(bandFirst, static_cast<int>(m_seaIndexCount) - bandFirst);
    glDisable(GL_CULL_FACE);
    m_seaGrid.drawRuns(firsts, counts);
    glEnable(GL_CULL_FACE);
    if (blend) glDisable(GL_BLEND);
}

} // namespace app::window
