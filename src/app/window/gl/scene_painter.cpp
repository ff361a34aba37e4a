#include "app/window/gl/scene_painter.h"

#include "app/window/gl/gl_texture.h"
#include "app/window/gl/shaders.h"
#include "platform/physics/terrain_collider.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstring>

namespace app::window {

using namespace platform;

// Each variant is its own program (see shaders.cpp for why): lit by [shadows][point lights][terrain],
// the sky's dome and the sun by night, the sea by water mode.
struct ScenePainter::Programs {
    std::vector<GlProgram> lit, sky, sun, water;
    GlProgram unlit, bright, blur, composite, depth, stars;

    GlProgram& litFor(bool shadows, bool points, bool terrain) {
        return lit[(shadows ? 4u : 0u) + (points ? 2u : 0u) + (terrain ? 1u : 0u)];
    }
};

// The off-screen colour target the scene is drawn into when bloom is on, and two smaller blur targets.
struct ScenePainter::BloomTargets {
    int width = 0, height = 0;
    unsigned sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    unsigned glowFbo[2] = {0, 0}, glowColor[2] = {0, 0};

    ~BloomTargets() { release(); }
    void release() {
        if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
        if (sceneColor) glDeleteTextures(1, &sceneColor);
        if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
        glDeleteFramebuffers(2, glowFbo);
        glDeleteTextures(2, glowColor);
        sceneFbo = sceneColor = sceneDepth = 0;
        glowFbo[0] = glowFbo[1] = glowColor[0] = glowColor[1] = 0;
    }
};

namespace {

constexpr int kShadowSize = 1024;
constexpr int kSeaCells = 24;       ///< squares along each side of the sea's wavy patch
constexpr int kSeaBlocks = 8;       ///< parts along each side that are left out when out of view
constexpr float kSeaPatch = 48;     ///< half the side of the wavy patch [Units: world units]
constexpr int kSkySegments = 32;    ///< sides of the sky's dome
constexpr int kStarCount = 900;     ///< stars in the night sky
constexpr float kWaveMargin = 0.5f; ///< more than the waves rise or fall [Units: world units]
constexpr float kShadowReach = 50;  ///< half the side of the square the sun's picture covers [Units: world units]

// The radius of the sphere about its origin that holds each primitive (see primitiveMesh).
float boundingRadius(render::PrimitiveMesh m) {
    using K = render::PrimitiveMesh;
    switch (m) {
    case K::Cube:
        return 0.8661f;
    case K::Sphere:
        return 0.5f;
    case K::Capsule:
        return 1.0f;
    case K::Cylinder:
        return 1.1181f;
    case K::Plane:
        return 7.0711f;
    case K::Quad:
        return 0.7072f;
    case K::None:
        break;
    }
    return 0;
}

// How large the primitive `m` draws looks: its radius times its largest axis scale [Units: world units].
float worldRadius(const MeshDraw& m) {
    return boundingRadius(m.mesh) *
           std::max({glm::length(Vec3(m.model[0])), glm::length(Vec3(m.model[1])), glm::length(Vec3(m.model[2]))});
}

// A sphere about its world position sure to hold what `m` draws, of `radius` in its own space, even
// under a sheared matrix.
float boundingWorldRadius(const MeshDraw& m, float radius) {
    const float x = glm::length(Vec3(m.model[0])), y = glm::length(Vec3(m.model[1])), z = glm::length(Vec3(m.model[2]));
    return radius * std::sqrt(x * x + y * y + z * z);
}

// The detail level of primitiveMesh to draw `m` with: fewer sides only where the outline would move
// by less than about three quarters of a pixel (12 sides below 22 pixels of radius, 8 below 10).
size_t detailFor(const MeshDraw& m, const FrameView& v, float pixelsPerUnit) {
    const float radius = worldRadius(m);
    const bool perspective = v.projection[2][3] != 0;
    const float nearest = m.distance - radius;
    if (perspective && nearest <= 1e-3f) return 0;
    const float pixels = radius * pixelsPerUnit / (perspective ? nearest : 1.0f);
    return pixels >= 22 ? 0 : pixels >= 10 ? 1 : 2;
}

// The six planes bounding what `viewProj` shows, each as (normal, offset) with inside >= 0.
std::array<Vec4, 6> frustumPlanes(const Mat4& viewProj) {
    const Mat4 t = glm::transpose(viewProj);
    std::array<Vec4, 6> planes{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& p : planes)
        p /= std::max(glm::length(Vec3(p)), 1e-12f);
    return planes;
}

// False when the box from `lo` to `hi` lies wholly outside one of the planes.
bool boxMayShow(const std::array<Vec4, 6>& planes, Vec3 lo, Vec3 hi) {
    for (const Vec4& p : planes) {
        const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (glm::dot(Vec3(p), far) + p.w < 0) return false;
    }
    return true;
}

// False only when what `m` draws (of `ownRadius` in its own space) lies wholly outside one of the
// planes: it could not put a pixel on screen.
bool mayShow(const std::array<Vec4, 6>& planes, const MeshDraw& m, float ownRadius) {
    const float radius = boundingWorldRadius(m, ownRadius);
    const Vec3 centre(m.model[3]);
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

unsigned colorTexture(int w, int h) { return makeTexture(w, h, GL_RGBA8, GL_RGBA, nullptr, GL_LINEAR); }

uint64_t terrainSignature(const physics::TerrainCollider& t) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(&t.columns, sizeof t.columns);
    mix(&t.rows, sizeof t.rows);
    mix(&t.size, sizeof t.size);
    mix(t.heights.data(), t.heights.size() * sizeof(float));
    return h;
}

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

std::unique_ptr<ScenePainter> ScenePainter::create(std::string& error) {
    std::unique_ptr<ScenePainter> p(new ScenePainter());
    std::vector<GlProgram> lit, sky, sun, water;
    for (int variant = 0; variant < 8; ++variant) {
        const std::string defines = std::string(variant & 4 ? "#define SHADOWS\n" : "") +
                                    (variant & 2 ? "#define POINT_LIGHTS\n" : "") +
                                    (variant & 1 ? "#define TERRAIN\n" : "");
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
    // The sun's depth picture: compared in the shader, so reads give the lit fraction directly.
    glGenTextures(1, &p->m_shadowDepth);
    glBindTexture(GL_TEXTURE_2D, p->m_shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &p->m_shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, p->m_shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, p->m_shadowDepth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &p->m_shadowFbo);
        p->m_shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    using K = render::PrimitiveMesh;
    for (K k : {K::Cube, K::Sphere, K::Capsule, K::Cylinder, K::Plane, K::Quad})
        for (int detail = 0; detail < kPrimitiveDetails; ++detail)
            p->m_primitives[k][static_cast<size_t>(detail)] = GpuMesh(primitiveMesh(k, detail));
    SeaMesh sea = seaMesh(kSeaCells, kSeaBlocks);
    p->m_seaGrid = GpuMesh(sea.patch.mesh);
    p->m_seaBlockStarts = std::move(sea.patch.starts);
    p->m_seaIndexCount = sea.patch.mesh.indices.size();
    p->m_skyDome = GpuMesh(skyDome(kSkySegments));
    p->m_stars = GpuMesh(starField(kStarCount));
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

const GpuMesh& ScenePainter::terrainMesh(const physics::TerrainCollider& terrain, float splitHeight) {
    TerrainEntry& e = m_terrains[&terrain];
    e.unusedFrames = 0;
    const uint64_t sig = terrainSignature(terrain);
    if (e.mesh.empty() || e.signature != sig || std::abs(e.split - splitHeight) > 0.25f) {
        e.mesh = GpuMesh(window::terrainMesh(terrain, splitHeight));
        e.signature = sig;
        e.split = splitHeight;
    }
    return e.mesh;
}

const ScenePainter::ShapeEntry& ScenePainter::shapeEntry(const MeshDraw& m) {
    ShapeEntry& e = m_shapes[m.shapeRevision];
    e.unusedFrames = 0;
    if (!e.made) {
        e.mesh = GpuMesh(shapeMesh(*m.shape));
        e.radius = m.shape->radius();
        e.made = true;
    }
    return e;
}

void ScenePainter::bindFog(GlProgram& p, const FrameView& v) {
    p.set("uFogColor", v.fogColor);
    p.set("uFogLine", v.fog ? Vec2(v.fogStart, 1.0f / std::max(v.fogEnd - v.fogStart, 0.001f)) : Vec2(0));
}

void ScenePainter::bindSky(GlProgram& p, const FrameView& v) {
    p.set("uZenith", v.skyZenith);
    p.set("uHorizon", v.skyHorizon);
    p.set("uSunDir", v.sun ? v.sunDirection : Vec3(0, 1, 0));
    p.set("uSunColor", v.sun ? v.sunColor : Vec3(0));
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
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
    for (bool terrain : {false, true}) {
        GlProgram& lit = m_programs->litFor(shadows, points, terrain);
        lit.use();
        lit.set("uShadowViewProj", shadowViewProj);
        lit.set("uShadowMap", 1);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowDepth : 0);
    glActiveTexture(GL_TEXTURE0);
    drawSolids(v, viewProj, shadows, v.projection[1][1] * static_cast<float>(height) * 0.5f);
    // The sky goes at the far plane after what covers it, so it only fills pixels nothing else does;
    // a see-through sea must have the sky behind it already.
    const bool seaBlends = v.sea.present && v.sea.mode == render::WaterMode::Refractive;
    if (v.sky && seaBlends) drawSky(v, viewProj);
    drawSea(v, viewProj);
    if (v.sky && !seaBlends) drawSky(v, viewProj);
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

void ScenePainter::drawSolids(const FrameView& v, const Mat4& viewProj, bool shadows, float pixelsPerUnit) {
    const bool seaHides =
        v.sea.present && v.sea.mode != render::WaterMode::Refractive && v.cameraPosition.y > v.sea.height + kWaveMargin;
    const bool points = !v.pointLights.empty();
    for (bool terrain : {false, true}) {
        GlProgram& p = m_programs->litFor(shadows, points, terrain);
        p.use();
        bindFog(p, v);
        p.set("uViewProj", viewProj);
        p.set("uSunDir", v.sun ? v.sunDirection : Vec3(0, 1, 0));
        p.set("uSunColor", v.sun ? v.sunColor : Vec3(0));
        p.set("uAmbient", v.ambient);
        p.set("uCamPos", v.cameraPosition);
        p.set("uSeaHeight", v.sea.height);
        p.set("uSeaDepthScale", v.sea.present ? 1.0f / 14.0f : 0.0f);
        p.set("uSeaColor", Vec3(v.sea.color));
        // Some GLs clip by a written distance even with its clip plane off, so an unused one must pass all.
        p.set("uClipBelow", seaHides ? v.sea.height - kWaveMargin : -1e30f);
        p.set("uPointCount", static_cast<int>(v.pointLights.size()));
        for (size_t i = 0; i < v.pointLights.size(); ++i) {
            const std::string idx = "[" + std::to_string(i) + "]";
            p.set(("uPointPos" + idx).c_str(), v.pointLights[i].position);
            p.set(("uPointColor" + idx).c_str(), v.pointLights[i].color);
            p.set(("uPointRange" + idx).c_str(), v.pointLights[i].range);
        }
    }
    // What to draw, in order: the opaque primitives gathered by mesh (software GL pays dearly for
    // each draw that changes a uniform, so each mesh's copies go in one instanced draw), then the
    // terrains, then the see-through solids back to front, one by one.
    struct Draw {
        const GpuMesh* mesh;
        bool terrain, aboveOnly, twoSided, blend;
        size_t first;
        int count;
    };
    std::vector<Draw> draws;
    std::vector<Instance> instances;
    auto instance = [&](const MeshDraw& m) {
        instances.push_back({m.model, glm::transpose(glm::inverse(glm::mat3(m.model))), m.color});
        return instances.size() - 1;
    };
    const std::array<Vec4, 6> planes = frustumPlanes(viewProj);
    // By mesh and detail level, so that the order of the draws is the same on every run.
    std::map<std::pair<render::PrimitiveMesh, size_t>, std::vector<const MeshDraw*>> opaque;
    std::vector<const MeshDraw*> terrains, seeThrough;
    std::vector<const MeshDraw*> shapes;
    for (const MeshDraw& m : v.meshes) {
        if (m.terrain) {
            (m.color.a < 1 ? seeThrough : terrains).push_back(&m);
            continue;
        }
        if (m.shape) {
            const ShapeEntry& e = shapeEntry(m);
            if (!e.mesh.empty() && mayShow(planes, m, e.radius)) (m.color.a < 1 ? seeThrough : shapes).push_back(&m);
            continue;
        }
        auto it = m_primitives.find(m.mesh);
        if (it == m_primitives.end() || !mayShow(planes, m, boundingRadius(m.mesh))) continue;
        if (m.color.a < 1)
            seeThrough.push_back(&m);
        else
            opaque[{m.mesh, detailFor(m, v, pixelsPerUnit)}].push_back(&m);
    }
    // Flat planes and quads are seen from both sides; a terrain only from above.
    auto twoSided = [](const MeshDraw& m) {
        return !m.terrain && (m.mesh == render::PrimitiveMesh::Plane || m.mesh == render::PrimitiveMesh::Quad);
    };
    for (const auto& [key, copies] : opaque) {
        const size_t first = instances.size();
        for (const MeshDraw* m : copies)
            instance(*m);
        draws.push_back({&m_primitives.find(key.first)->second[key.second], false, false, twoSided(*copies.front()),
                         false, first, static_cast<int>(copies.size())});
    }
    // Below an opaque sea (seen from above it) a terrain's deep slopes could never show.
    auto terrainDraw = [&](const MeshDraw& m) {
        const float scaleY = std::max(std::abs(m.model[1].y), 1e-6f);
        const GpuMesh& mesh = terrainMesh(*m.terrain, (v.sea.height - kWaveMargin - m.model[3].y) / scaleY);
        return Draw{&mesh, true, seaHides, false, m.color.a < 1, instance(m), 1};
    };
    // Shapes made by code are seen from both sides: their winding is the maker's to get right.
    auto shapeDraw = [&](const MeshDraw& m) {
        return Draw{&shapeEntry(m).mesh, false, false, true, m.color.a < 1, instance(m), 1};
    };
    for (const MeshDraw* m : shapes)
        draws.push_back(shapeDraw(*m));
    for (const MeshDraw* m : terrains)
        draws.push_back(terrainDraw(*m));
    for (const MeshDraw* m : seeThrough) {
        if (m->terrain)
            draws.push_back(terrainDraw(*m));
        else if (m->shape)
            draws.push_back(shapeDraw(*m));
        else
            draws.push_back({&m_primitives.find(m->mesh)->second[detailFor(*m, v, pixelsPerUnit)], false, false,
                             twoSided(*m), true, instance(*m), 1});
    }
    m_instances->upload(instances);

    // Seen from above an opaque sea, whatever lies below the lowest wave could never show: clipping it
    // away saves shading the sea floor's slopes only for the sea to cover them.
    if (seaHides) glEnable(GL_CLIP_DISTANCE0);
    bool blending = false;
    const GlProgram* current = nullptr;
    for (const Draw& d : draws) {
        if (d.blend && !blending) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        GlProgram& p = m_programs->litFor(shadows, points, d.terrain);
        if (&p != current) {
            p.use();
            current = &p;
        }
        if (d.twoSided) glDisable(GL_CULL_FACE);
        d.mesh->drawInstances(*m_instances, d.first, d.count, d.aboveOnly);
        if (d.twoSided) glEnable(GL_CULL_FACE);
    }
    if (blending) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glDisable(GL_CLIP_DISTANCE0);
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
    m_skyDome.draw();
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
    const float reach = v.fog ? std::clamp(v.fogEnd * 1.2f, 300.0f, 2000.0f) : 2000.0f;
    p.set("uReach", reach);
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

    // Rain: streaks falling through a box around the camera, placed by index so each frame repeats.
    quads.clear();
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
        pushQuad(quads, base - side, base + side, tail + side, tail - side, bottom, top);
    }
    p.set("uRound", 0);
    m_stream->drawTriangles(quads);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

Mat4 ScenePainter::drawShadowMap(const FrameView& v) {
    // A square of the world in front of the camera, seen straight along the sunlight; whole units
    // of its texels keep the shadows' edges from crawling as the camera moves.
    const Mat4 camWorld = glm::inverse(v.view);
    const Vec3 forward = -glm::normalize(Vec3(camWorld[2]));
    Vec3 centre = v.cameraPosition + Vec3(forward.x, 0, forward.z) * (kShadowReach * 0.6f);
    const Mat4 look = glm::lookAt(centre + v.sunDirection * 150.0f, centre,
                                  std::abs(v.sunDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
    const float texel = 2 * kShadowReach / static_cast<float>(kShadowSize);
    Vec4 snapped = look * Vec4(centre, 1);
    snapped.x = std::round(snapped.x / texel) * texel - snapped.x;
    snapped.y = std::round(snapped.y / texel) * texel - snapped.y;
    const Mat4 lightView = glm::translate(Mat4(1), Vec3(snapped.x, snapped.y, 0)) * look;
    const Mat4 lightProj = glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 1.0f, 400.0f);
    const Mat4 viewProj = lightProj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE); // thin leaves and planes cast from either side
    glDisable(GL_BLEND);
    GlProgram& p = m_programs->depth;
    p.use();
    p.set("uViewProj", viewProj);
    // Terrains only receive: their gentle slopes barely shade themselves, and as casters they would
    // fill the whole picture, the dearest thing on software GL. Casters of one mesh go in one
    // instanced draw, as in drawSolids (in any order: depth alone comes out the same).
    std::map<const GpuMesh*, std::vector<const MeshDraw*>> casters;
    for (const MeshDraw& m : v.meshes) {
        if (m.color.a < 1 || m.terrain) continue;
        if (m.shape) {
            const GpuMesh& mesh = shapeEntry(m).mesh;
            if (!mesh.empty()) casters[&mesh].push_back(&m);
        } else if (auto it = m_primitives.find(m.mesh); it != m_primitives.end()) {
            casters[&it->second[0]].push_back(&m);
        }
    }
    std::vector<Instance> instances;
    for (const auto& [mesh, copies] : casters)
        for (const MeshDraw* m : copies)
            instances.push_back({m->model, glm::mat3(1), m->color});
    m_shadowInstances->upload(instances);
    size_t first = 0;
    for (const auto& [mesh, copies] : casters) {
        mesh->drawInstances(*m_shadowInstances, first, static_cast<int>(copies.size()));
        first += copies.size();
    }
    return viewProj;
}

bool ScenePainter::prepareBloom(int width, int height) {
    if (m_bloom && m_bloom->width == width && m_bloom->height == height) return true;
    m_bloom = std::make_unique<BloomTargets>();
    BloomTargets& b = *m_bloom;
    b.width = width;
    b.height = height;
    glGenFramebuffers(1, &b.sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.sceneFbo);
    b.sceneColor = colorTexture(width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.sceneColor, 0);
    glGenRenderbuffers(1, &b.sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glGenFramebuffers(2, b.glowFbo);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, b.glowFbo[i]);
        b.glowColor[i] = colorTexture(std::max(width / 4, 1), std::max(height / 4, 1));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.glowColor[i], 0);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) m_bloom.reset();
    return ok;
}

void ScenePainter::finishBloom(const FrameView& v, int width, int height) {
    BloomTargets& b = *m_bloom;
    const int gw = std::max(width / 4, 1), gh = std::max(height / 4, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_emptyVao);
    glActiveTexture(GL_TEXTURE0);
    // Bright parts at a quarter of the size, blurred across and then down, added back over the scene.
    glViewport(0, 0, gw, gh);
    glBindFramebuffer(GL_FRAMEBUFFER, b.glowFbo[0]);
    m_programs->bright.use();
    m_programs->bright.set("uImage", 0);
    m_programs->bright.set("uThreshold", v.bloomThreshold);
    glBindTexture(GL_TEXTURE_2D, b.sceneColor);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    m_programs->blur.use();
    m_programs->blur.set("uImage", 0);
    for (int pass = 0; pass < 2; ++pass) {
        glBindFramebuffer(GL_FRAMEBUFFER, b.glowFbo[1 - pass]);
        glBindTexture(GL_TEXTURE_2D, b.glowColor[pass]);
        m_programs->blur.set("uStep", pass == 0 ? Vec2(1.0f / static_cast<float>(gw), 0)
                                                : Vec2(0, 1.0f / static_cast<float>(gh)));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    m_programs->composite.use();
    m_programs->composite.set("uImage", 0);
    m_programs->composite.set("uGlow", 1);
    m_programs->composite.set("uIntensity", v.bloomIntensity);
    glBindTexture(GL_TEXTURE_2D, b.sceneColor);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.glowColor[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace app::window
