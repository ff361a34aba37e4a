#include "app/window/gl/scene_painter_parts.h"

#include "app/window/frame/culling.h"
#include "platform/physics/terrain_collider.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace app::window {

using namespace platform;

namespace {

/// The side of the occlusion picture's cells. [Units: pixels]
constexpr int kOcclusionCell = 4;

} // namespace

const GpuMesh& ScenePainter::terrainMesh(const physics::TerrainCollider& terrain, float splitHeight) {
    TerrainEntry& e = m_terrains[&terrain];
    e.unusedFrames = 0;
    if (e.mesh.empty() || e.serial != terrain.serial() || e.revision != terrain.revision() ||
        std::abs(e.split - splitHeight) > 0.25f) {
        e.mesh = GpuMesh(window::terrainMesh(terrain, splitHeight));
        e.serial = terrain.serial();
        e.revision = terrain.revision();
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
        e.closed = m.shape->closed();
        e.made = true;
    }
    return e;
}

void ScenePainter::drawSolids(const FrameView& v, const Mat4& viewProj, bool shadows, float pixelsPerUnit, int width,
                              int height) {
    const bool seaHides = seaHidesBelow(v);
    const bool points = !v.pointLights.empty();
    for (Surface surface : Programs::kSurfaces) {
        GlProgram& p = m_programs->litFor(shadows, points, surface);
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
    // terrains, then (after the sky and the sea, see drawSeeThrough) the see-through solids back to
    // front, one by one.
    using Draw = SolidDraw;
    std::vector<Draw> draws;
    std::vector<Instance> instances;
    auto instance = [&](const MeshDraw& m) {
        instances.push_back({m.model, glm::transpose(glm::inverse(glm::mat3(m.model))), m.color});
        return instances.size() - 1;
    };
    const std::array<Vec4, 6> planes = frustumPlanes(viewProj);
    // The opaque solids come nearest first: each cube among them hides what lies wholly behind it
    // from those after it, a built village's walls most of the huts behind them. (Software GL
    // would set up every triangle of a hidden hut before its depth test threw the pixels away.)
    const int cellsWide = (width + kOcclusionCell - 1) / kOcclusionCell;
    const int cellsHigh = (height + kOcclusionCell - 1) / kOcclusionCell;
    if (m_occlusion.width() != cellsWide || m_occlusion.height() != cellsHigh)
        m_occlusion = OcclusionBuffer(cellsWide, cellsHigh);
    m_occlusion.reset(viewProj);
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
            if (!e.mesh.empty() && mayShow(planes, m, e.radius) && m_occlusion.mayShow(m.model, Vec3(e.radius)))
                (m.color.a < 1 ? seeThrough : shapes).push_back(&m);
            continue;
        }
        auto it = m_primitives.find(m.mesh);
        if (it == m_primitives.end() || !mayShow(planes, m, boundingRadius(m.mesh)) ||
            !m_occlusion.mayShow(m.model, primitiveHalfExtent(m.mesh)))
            continue;
        if (m.color.a < 1) {
            seeThrough.push_back(&m);
            continue;
        }
        opaque[{m.mesh, detailFor(m, v, pixelsPerUnit)}].push_back(&m);
        if (m.mesh == render::PrimitiveMesh::Cube) m_occlusion.addBox(m.model, primitiveHalfExtent(m.mesh));
    }
    // Flat planes and quads are seen from both sides; a terrain only from above.
    auto twoSided = [](const MeshDraw& m) {
        return !m.terrain && (m.mesh == render::PrimitiveMesh::Plane || m.mesh == render::PrimitiveMesh::Quad);
    };
    auto surfaceOf = [](const GpuMesh& mesh) { return mesh.flatNormals() ? Surface::Flat : Surface::Smooth; };
    for (const auto& [key, copies] : opaque) {
        const size_t first = instances.size();
        for (const MeshDraw* m : copies)
            instance(*m);
        const GpuMesh& mesh = m_primitives.find(key.first)->second[key.second];
        draws.push_back(
            {&mesh, surfaceOf(mesh), false, twoSided(*copies.front()), false, first, static_cast<int>(copies.size())});
    }
    // Below an opaque sea (seen from above it) a terrain's deep slopes could never show.
    auto terrainDraw = [&](const MeshDraw& m) {
        const float scaleY = std::max(std::abs(m.model[1].y), 1e-6f);
        const GpuMesh& mesh = terrainMesh(*m.terrain, (v.sea.height - kWaveMargin - m.model[3].y) / scaleY);
        return Draw{&mesh, Surface::Terrain, seaHides, false, m.color.a < 1, instance(m), 1};
    };
    // A shape made by code is seen from both sides unless it is closed: its winding is the maker's to get right.
    auto shapeDraw = [&](const MeshDraw& m) {
        const ShapeEntry& e = shapeEntry(m);
        return Draw{&e.mesh, surfaceOf(e.mesh), false, !e.closed, m.color.a < 1, instance(m), 1};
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
        else {
            const GpuMesh& mesh = m_primitives.find(m->mesh)->second[detailFor(*m, v, pixelsPerUnit)];
            draws.push_back({&mesh, surfaceOf(mesh), false, twoSided(*m), true, instance(*m), 1});
        }
    }
    m_instances->upload(instances);
    // Blended solids write no depth: drawn now, the sky would paint over them where nothing opaque lies behind.
    const auto firstBlend = std::find_if(draws.begin(), draws.end(), [](const Draw& d) { return d.blend; });
    m_seeThrough.assign(firstBlend, draws.end());
    draws.erase(firstBlend, draws.end());

    // Seen from above an opaque sea, whatever lies below the lowest wave could never show: clipping it
    // away saves shading the sea floor's slopes only for the sea to cover them.
    if (seaHides) glEnable(GL_CLIP_DISTANCE0);
    drawList(draws, shadows, points);
    glDisable(GL_CLIP_DISTANCE0);
}

void ScenePainter::drawList(const std::vector<SolidDraw>& draws, bool shadows, bool points) {
    const GlProgram* current = nullptr;
    for (const SolidDraw& d : draws) {
        GlProgram& p = m_programs->litFor(shadows, points, d.surface);
        if (&p != current) {
            p.use();
            current = &p;
        }
        if (d.twoSided) glDisable(GL_CULL_FACE);
        d.mesh->drawInstances(*m_instances, d.first, d.count, d.aboveOnly);
        if (d.twoSided) glEnable(GL_CULL_FACE);
    }
}

void ScenePainter::drawSeeThrough(const FrameView& v, bool shadows) {
    if (m_seeThrough.empty()) return;
    const bool seaHides = seaHidesBelow(v);
    const bool points = !v.pointLights.empty();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowDepth : 0);
    glActiveTexture(GL_TEXTURE0);
    if (seaHides) glEnable(GL_CLIP_DISTANCE0);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawList(m_seeThrough, shadows, points);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_CLIP_DISTANCE0);
    m_seeThrough.clear();
}

} // namespace app::window
