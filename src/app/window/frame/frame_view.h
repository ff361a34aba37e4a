#pragma once
// FrameView: everything the window draws in one frame, read from the scene and the render state.
//
// Building a view only reads: it takes a const engine and never writes a component, a system or the
// engine's random generator, so drawing cannot change the game.

#include "platform/core/math.h"
#include "platform/render/effects.h"
#include "platform/render/renderer.h"

#include <vector>

namespace platform {
class Engine;
}
namespace platform::physics {
class TerrainCollider;
}

namespace app::window {

/// What the quality level in force turns on or off.
struct QualityView {
    int level = 2;
    bool shadows = true;
    /// The best sea mode this level allows (a scene asking for more gets this).
    platform::render::WaterMode bestWater = platform::render::WaterMode::Refractive;
    float particleFraction = 1; ///< [Limit: 0..1] share of live particles drawn
};

/// The quality switches for `level` out of `levelCount` levels (the lowest two are the cheap ones).
QualityView qualityFor(int level, int levelCount);

/// One solid object: a primitive, a terrain (when `terrain` is set) or a shape made by code (when
/// `shape` is set), with its world matrix.
struct MeshDraw {
    platform::render::PrimitiveMesh mesh = platform::render::PrimitiveMesh::Cube;
    const platform::physics::TerrainCollider* terrain = nullptr;
    const platform::render::MeshShape* shape = nullptr;
    uint64_t shapeRevision = 0; ///< see MeshFilter::shapeRevision
    platform::Mat4 model{1};
    platform::Vec4 color{1};
    float distance = 0; ///< from the camera [Units: world units]
    float top = 0;      ///< highest world y the shape reaches [Units: world units]
};

struct PointLightView {
    platform::Vec3 position{0};
    platform::Vec3 color{1};
    float range = 10;
};

struct SeaView {
    bool present = false;
    float height = 0;
    platform::Vec4 color{0.1f, 0.4f, 0.6f, 0.8f};
    platform::render::WaterMode mode = platform::render::WaterMode::Simple;
};

/// A camera-facing square (particles).
struct Billboard {
    platform::Vec3 position{0};
    float size = 0.1f;
    platform::Vec4 color{1};
};

struct LineView {
    std::vector<platform::Vec3> points;
    float startWidth = 0.1f, endWidth = 0.1f;
    platform::Vec4 color{1};
};

struct FrameView {
    bool hasCamera = false;
    platform::Mat4 view{1}, projection{1};
    platform::Vec3 cameraPosition{0};
    platform::Vec4 clearColor{0.19f, 0.3f, 0.47f, 1};

    bool fog = false;
    platform::Vec3 fogColor{0.5f};
    float fogStart = 0, fogEnd = 300;

    bool sky = false; ///< a sky material is set: draw the gradient and the sun disc
    bool nightSky = false;
    platform::Vec3 skyZenith{0.3f, 0.5f, 0.8f}, skyHorizon{0.7f, 0.8f, 0.9f};

    bool sun = false;
    platform::Vec3 sunDirection{0, 1, 0}; ///< unit vector towards the sun
    platform::Vec3 sunColor{1};           ///< colour times intensity
    platform::Vec3 ambient{0.21f, 0.23f, 0.26f};
    std::vector<PointLightView> pointLights; ///< the nearest few

    std::vector<MeshDraw> meshes;
    SeaView sea;
    std::vector<Billboard> particles;
    std::vector<LineView> lines;
    int rainDrops = 0;
    bool bloom = false;
    float bloomIntensity = 1, bloomThreshold = 0.8f;
    QualityView quality;
    float time = 0; ///< game time, for the waves [Units: s]
};

/// Most point lights a frame shades with.
inline constexpr size_t kMaxPointLights = 4;

/// Reads the frame to draw from the running scene (the main camera's view, culled by its mask,
/// its per-layer distances and its far plane). Solids wholly under an opaque sea are left out while
/// the camera is above it: they could not be seen and would cost a screen fill.
FrameView collectFrame(const platform::Engine& engine);

} // namespace app::window
