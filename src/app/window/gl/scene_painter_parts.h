#pragma once
// What the scene painter's passes share (see the index in scene_painter.h): its programs, its bloom
// targets and how far the waves reach.

#include "app/window/gl/scene_painter.h"

#include <algorithm>
#include <array>
#include <vector>

namespace app::window {

// Each variant is its own program (see shaders.cpp for why): lit by [shadows][point lights][surface],
// the sky's dome and the sun by night, the sea by water mode.
struct ScenePainter::Programs {
    /// Every kind of solid surface, in the order of the lit variants.
    static constexpr std::array<Surface, 3> kSurfaces{Surface::Smooth, Surface::Flat, Surface::Terrain};
    std::vector<GlProgram> lit, sky, sun, water;
    GlProgram unlit, bright, blur, composite, depth, stars;

    GlProgram& litFor(bool shadows, bool points, Surface surface) {
        return lit[((shadows ? 2u : 0u) + (points ? 1u : 0u)) * kSurfaces.size() + static_cast<size_t>(surface)];
    }
};

// The off-screen colour target the scene is drawn into when bloom is on, and two smaller blur targets.
struct ScenePainter::BloomTargets {
    int width = 0, height = 0;
    unsigned sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    unsigned glowFbo[2] = {0, 0}, glowColor[2] = {0, 0};

    ~BloomTargets();
    void release();
};

/// More than the waves rise or fall, for the sea's culling and the clip below it. [Units: world units]
inline constexpr float kWaveMargin = 0.5f;

/// Seen from above an opaque sea, nothing below its lowest wave can show.
inline bool seaHidesBelow(const FrameView& v) {
    return v.sea.present && v.sea.mode != platform::render::WaterMode::Refractive &&
           v.cameraPosition.y > v.sea.height + kWaveMargin;
}

/// Half the side of the square the sea covers about its origin. [Units: world units]
inline float seaReach(const FrameView& v) { return v.fog ? std::clamp(v.fogEnd * 1.2f, 300.0f, 2000.0f) : 2000.0f; }

} // namespace app::window
