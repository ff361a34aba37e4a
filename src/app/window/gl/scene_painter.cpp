#include "app/window/gl/scene_painter.h"

#include "app/window/gl/scene_painter_parts.h"
#include "app/window/gl/shaders.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace app::window {

using namespace platform;

std::unique_ptr<ScenePainter> ScenePainter::create(std::string& error) {
    std::unique_ptr<ScenePainter> p(new ScenePainter());
    std::vector<GlProgram> lit, sky, sun, water;
    // In the order of Programs::litFor.
    for (size_t variant = 0; variant < 4 * Programs::kSurfaces.size(); ++variant) {
        const size_t lights = variant / Programs::kSurfaces.size();
        const Surface surface = Programs::kSurfaces[variant % Programs::kSurfaces.size()];
        const std::string defines = std::string(lights & 2 ? "#define SHADOWS\n" : "") +
                                    (lights & 1 ? "#define POINT_LIGHTS\n" : "") +
                                    (surface == Surface::Flat ? "#define FLAT_NORMALS\n" : "") +
                                    (surface == Surface::Terrain ? "#define TERRAIN\n" : "");
        auto program = GlProgram::build(shaders::kLitVertex, shaders::kLitFragment, error, defines.c_str());
        if (!program) return nullptr;
        lit.push_back(std::move(*program));
    }
    for (const char* defines : {"", "#define NIGHT_SKY\n"}) {
        auto dome = GlProgram::build(shaders::kSkyVertex, shaders::kVertexColorFragment, error, defines);
        auto disc = GlProgram::build(shaders::kSunVertex, shaders::kSunFragment, error, defines);
        if (!dome || !disc) return nullptr;
        sky.push_back(std::move(*dome));
        sun.push_back(std::move(*disc));
    }
    // In WaterMode's order: simple, reflective, refractive.
    for (const char* defines : {"#define WATER_MODE 0\n", "#define WATER_MODE 1\n", "#define WATER_MODE 2\n"}) {
        auto program = GlProgram::build(shaders::kWaterVertex, shaders::kWaterFragment, error, defines);
        if (!program) return nullptr;
        water.push_back(std::move(*program));
    }
    auto unlit = GlProgram::build(shaders::kUnlitVertex, shaders::kUnlitFragment, error);
    if (!unlit) return nullptr;
    auto bright = GlProgram::build(shaders::kScreenVertex, shaders::kBrightFragment, error);
    if (!bright) return nullptr;
    auto blur = GlProgram::build(shaders::kScreenVertex, shaders::kBlurFragment, error);
    if (!blur) return nullptr;
    auto composite = GlProgram::build(shaders::kScreenVertex, shaders::kCompositeFragment, error);
    if (!composite) return nullptr;
    auto depth = GlProgram::build(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!depth) return nullptr;
    auto stars = GlProgram::build(shaders::kStarVertex, shaders::kVertexColorFragment, error);
    if (!stars) return nullptr;
    p->m_programs.reset(new Programs{std::move(lit), std::move(sky), std::move(sun), std::move(water),
                                     std::move(*unlit), std::move(*bright), std::move(*blur), std::move(*composite),
                                     std::move(*depth), std::move(*stars)});
    p->createShadowTarget();
    using K = render::PrimitiveMesh;
    for (K k : {K::Cube, K::Sphere, K::Capsule, K::Cylinder, K::Plane, K::Quad})
        for (int detail = 0; detail < kPrimitiveDetails; ++detail)
            p->m_primitives[k][static_cast<size_t>(detail)] = GpuMesh(primitiveMesh(k, detail));
    p->createSea();
    p->createSky();
    p->m_stream = std::make_unique<DynamicBuffer>(9, std::initializer_list<int>{3, 4, 2});
    p->m_instances = std::make_unique<InstanceBuffer>();
    p->m_shadowInstances = std::make_unique<InstanceBuffer>();
    glGenVertexArrays(1, &p->m_emptyVao);
    return p;
}

ScenePainter::~ScenePainter() {
    if (m_emptyVao) glDeleteVertexArrays(1, &m_emptyVao);
    if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
    if (m_shadowDepth) glDeleteTextures(1, &m_shadowDepth);
}

void ScenePainter::bindFog(GlProgram& p, const FrameView& v) {
    p.set("uFogColor", v.fogColor);
    p.set("uFogLine", v.fog ? Vec2(v.fogStart, 1.0f / std::max(v.fogEnd - v.fogStart, 0.001f)) : Vec2(0));
}

void ScenePainter::draw(const FrameView& v, int width, int height) {
    const bool shadows = v.quality.shadows && v.sun && v.hasCamera && m_shadowFbo && !v.meshes.empty();
    const Mat4 shadowViewProj = shadows ? drawShadowMap(v) : Mat4(1);
    const bool bloom = v.bloom && v.quality.level >= 2 && v.hasCamera && prepareBloom(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, bloom ? m_bloom->sceneFbo : 0);
    glViewport(0, 0, width, height);
    const Vec4 clear = v.sky ? Vec4(v.skyHorizon, 1) : v.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glDepthMask(GL_TRUE);
    // The sky's dome, at the far plane all round, fills every pixel nothing nearer does (below the
    // horizon the sea, where the dome leaves its lower part out): the colour needs no clearing then.
    const bool skyFills = v.sky && v.hasCamera;
    glClear(skyFills ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!v.hasCamera) return;
    const Mat4 viewProj = v.projection * v.view;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view matrix turns the engine's +z-forward space into GL's -z-forward one, a mirror, so the
    // meshes' outward (counter-clockwise) faces reach the screen clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    const bool points = !v.pointLights.empty();
    for (Surface surface : Programs::kSurfaces) {
        GlProgram& lit = m_programs->litFor(shadows, points, surface);
        lit.use();
        lit.set("uShadowViewProj", shadowViewProj);
        lit.set("uShadowMap", 1);
    }
    // Software GL starts filling pixels only at a flush. An opaque sea and the sky, most of the
    // screen, go first and are handed over at once, so its threads fill them while the solids are
    // recorded; the depth test leaves the picture as if they came after (the sky sits at the far
    // plane). A see-through sea blends over the solids, with the sky behind it.
    const bool seaBlends = v.sea.present && v.sea.mode == render::WaterMode::Refractive;
    auto drawSeaAndSky = [&] {
        if (v.sky && seaBlends) drawSky(v, viewProj);
        drawSea(v, viewProj);
        if (v.sky && !seaBlends) drawSky(v, viewProj);
    };
    if (!seaBlends) {
        drawSeaAndSky();
        glFlush();
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowDepth : 0);
    glActiveTexture(GL_TEXTURE0);
    drawSolids(v, viewProj, shadows, v.projection[1][1] * static_cast<float>(height) * 0.5f, width, height);
    // Handed over now, the solids (the most of a built island's frame) are filled while the rest of
    // the frame is recorded.
    glFlush();
    if (seaBlends) drawSeaAndSky();
    drawSeeThrough(v, shadows);
    drawEffects(v, viewProj);
    if (bloom) finishBloom(v, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    for (auto it = m_terrains.begin(); it != m_terrains.end();)
        it = ++it->second.unusedFrames > 120 ? m_terrains.erase(it) : std::next(it);
    for (auto it = m_shapes.begin(); it != m_shapes.end();)
        it = ++it->second.unusedFrames > 120 ? m_shapes.erase(it) : std::next(it);
}

} // namespace app::window
