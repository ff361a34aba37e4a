#pragma once
// ScenePainter: draws a FrameView with OpenGL 3.3 (sky, solids, terrain, sea, particles, rain, lines, bloom).
//
// One file per pass:
//   scene_painter.cpp          the programs, the order of the passes in a frame, fog
//   scene_painter_shadows.cpp  the sun's depth picture of the solids
//   scene_painter_solids.cpp   primitives, shapes made by code and terrains, lit and culled
//   scene_painter_sky.cpp      the dome, the sun's disc and the stars
//   scene_painter_sea.cpp      the wavy patch in view and the band to the horizon
//   scene_painter_effects.cpp  lines, particles and rain
//   scene_painter_bloom.cpp    the off-screen scene, its bright parts blurred and added back
// What the passes share is in scene_painter_parts.h; what the camera cannot see, in frame/culling.h
// and (behind nearer solid boxes) frame/occlusion.h.

#include "app/window/frame/frame_view.h"
#include "app/window/frame/occlusion.h"
#include "app/window/gl/gl_program.h"
#include "app/window/gl/gpu_mesh.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace app::window {

class ScenePainter {
public:
    /// Compiles the programs and makes the shared meshes; nothing and `error` when GL refuses.
    static std::unique_ptr<ScenePainter> create(std::string& error);
    ~ScenePainter();

    /// Draws `view` into the default framebuffer of `width` × `height` pixels.
    void draw(const FrameView& view, int width, int height);

private:
    ScenePainter() = default;
    struct Programs;
    struct BloomTargets;
    /// The sun's depth picture and its framebuffer (m_shadowFbo stays 0 when GL cannot draw into it).
    void createShadowTarget();
    /// The sea's patch and band, and where each part of the patch starts.
    void createSea();
    /// The sky's dome and the stars.
    void createSky();
    /// `pixelsPerUnit`: how many pixels tall one world unit looks at distance 1 (at any distance when orthographic).
    /// Draws the opaque solids of a `width` × `height` picture, but those wholly behind nearer
    /// solid boxes, and keeps the see-through ones for drawSeeThrough.
    void drawSolids(const FrameView& v, const platform::Mat4& viewProj, bool shadows, float pixelsPerUnit, int width,
                    int height);
    /// The see-through solids drawSolids kept, back to front, blended over the sky and the sea.
    void drawSeeThrough(const FrameView& v, bool shadows);
    void drawSky(const FrameView& v, const platform::Mat4& viewProj);
    void drawSea(const FrameView& v, const platform::Mat4& viewProj);
    void drawEffects(const FrameView& v, const platform::Mat4& viewProj);
    void bindSky(GlProgram& p, const FrameView& v);
    void bindFog(GlProgram& p, const FrameView& v);
    /// The terrain's mesh, split at `splitHeight` (its own units) into the part above and below.
    const GpuMesh& terrainMesh(const platform::physics::TerrainCollider& terrain, float splitHeight);
    /// Draws the solids' depth as the sun sees them and returns the matrix that maps world to that picture.
    platform::Mat4 drawShadowMap(const FrameView& v);
    bool prepareBloom(int width, int height);
    void finishBloom(const FrameView& v, int width, int height);

    std::unique_ptr<Programs> m_programs;
    /// Each primitive at each detail level of primitiveMesh.
    std::map<platform::render::PrimitiveMesh, std::array<GpuMesh, kPrimitiveDetails>> m_primitives;
    /// A terrain's mesh, made again when another collider takes the address or the grid changes.
    struct TerrainEntry {
        uint64_t serial = 0, revision = 0;
        float split = 0;
        GpuMesh mesh;
        int unusedFrames = 0;
    };
    std::map<const platform::physics::TerrainCollider*, TerrainEntry> m_terrains;
    /// A shape made by code, uploaded once per revision (see MeshFilter::shapeRevision).
    struct ShapeEntry {
        bool made = false;
        GpuMesh mesh; ///< empty when the shape cannot be drawn
        float radius = 0;
        bool closed = false; ///< see MeshShape::closed: then drawn one-sided
        int unusedFrames = 0;
    };
    const ShapeEntry& shapeEntry(const MeshDraw& m);
    std::map<uint64_t, ShapeEntry> m_shapes;
    GpuMesh m_seaGrid;
    GpuMesh m_skyDome, m_stars;
    std::vector<size_t> m_seaBlockStarts; ///< where each part of the sea's patch starts in its indices (see SeaMesh)
    size_t m_seaIndexCount = 0;           ///< the patch's and the band's indices together
    std::unique_ptr<DynamicBuffer> m_stream;
    std::unique_ptr<InstanceBuffer> m_instances, m_shadowInstances;
    /// Which lit program a solid's mesh takes: normals interpolated across each triangle, one normal
    /// per triangle (see GpuMesh::flatNormals), or a terrain's.
    enum class Surface { Smooth, Flat, Terrain };
    /// One draw of the solids: a mesh's copies from `first` in m_instances.
    struct SolidDraw {
        const GpuMesh* mesh;
        Surface surface;
        bool aboveOnly, twoSided, blend;
        size_t first;
        int count;
    };
    std::vector<SolidDraw> m_seeThrough;
    /// The solid boxes drawn so far in a frame, as drawSolids sees them, to leave out what they hide.
    OcclusionBuffer m_occlusion{1, 1};
    /// Draws `draws` in order with the lit programs, as the state before it has set up blending.
    void drawList(const std::vector<SolidDraw>& draws, bool shadows, bool points);
    unsigned m_emptyVao = 0;
    std::unique_ptr<BloomTargets> m_bloom;
    unsigned m_shadowFbo = 0, m_shadowDepth = 0;
};

} // namespace app::window
