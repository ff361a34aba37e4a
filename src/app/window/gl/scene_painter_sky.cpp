#include "app/window/gl/scene_painter_parts.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace app::window {

using namespace platform;

namespace {

constexpr int kSkySegments = 32; ///< sides of the sky's dome
constexpr int kStarCount = 900;  ///< stars in the night sky

} // namespace

void ScenePainter::createSky() {
    m_skyDome = GpuMesh(skyDome(kSkySegments));
    m_stars = GpuMesh(starField(kStarCount));
}

void ScenePainter::bindSky(GlProgram& p, const FrameView& v) {
    p.set("uZenith", v.skyZenith);
    p.set("uHorizon", v.skyHorizon);
    p.set("uSunDir", v.sun ? v.sunDirection : Vec3(0, 1, 0));
    p.set("uSunColor", v.sun ? v.sunColor : Vec3(0));
}

void ScenePainter::drawSky(const FrameView& v, const Mat4& viewProj) {
    // Half way to the far plane (z = w puts it at the far plane on screen anyway).
    const bool perspective = v.projection[2][3] != 0;
    const float far = perspective ? v.projection[3][2] / (v.projection[2][2] + 1) : 1000.0f;
    const float radius = std::isfinite(far) && far > 0 ? far * 0.5f : 500.0f;
    auto start = [&](GlProgram& p) {
        p.use();
        bindSky(p, v);
        p.set("uViewProj", viewProj);
        p.set("uCamPos", v.cameraPosition);
        p.set("uDomeRadius", radius);
    };
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE); // seen from inside
    const size_t night = v.nightSky ? 1 : 0;
    start(m_programs->sky[night]);
    // Close enough above an opaque sea, every direction below the dome's split meets the sea nearer
    // than the square's edge (less the rounding of its origin) and the far plane: the sea covers the
    // dome's lower part, which would only cost a depth test on every pixel below the horizon.
    const float overSea = v.cameraPosition.y - (v.sea.height - kWaveMargin);
    const float farthest = radius * 2;
    m_skyDome.draw(seaHidesBelow(v) && overSea / -kDomeSplit < std::min(seaReach(v) - 1, farthest));
    // The discs, the halo and the stars add their light onto the dome's.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (v.sun) {
        start(m_programs->sun[night]);
        glBindVertexArray(m_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    if (v.nightSky) {
        start(m_programs->stars);
        glPointSize(2);
        m_stars.drawPoints();
        glPointSize(1);
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

} // namespace app::window
