#pragma once
// OcclusionBuffer: a coarse depth picture of the solid boxes drawn so far in a frame, so that what
// lies wholly behind them can be left out before the GL sets up a single one of its triangles.
//
// Both sides of the test err towards drawing: a box writes only the cells its outline covers whole,
// at the farthest depth its near side reaches in the cell, and a box is hidden only when every cell
// its outline touches holds something nearer than its nearest corner.

#include "platform/core/math.h"

#include <array>
#include <vector>

namespace app::window {

class OcclusionBuffer {
public:
    /// `width` × `height` cells over the whole view.
    OcclusionBuffer(int width, int height);

    /// Empties the picture for a frame seen through `viewProj` (perspective or orthographic).
    void reset(const platform::Mat4& viewProj);

    /// Whether any part of the box `model` makes of -`half`..`half` may be nearer than what the
    /// picture holds (true wherever the box reaches behind the eye or past the near or far plane).
    bool mayShow(const platform::Mat4& model, platform::Vec3 half) const;

    /// Writes the box `model` makes of -`half`..`half` into the picture; it must be drawn opaque
    /// this frame. A box reaching out of the depth range (the GL would clip it) or mirrored (the GL
    /// would show its far faces) is left out.
    void addBox(const platform::Mat4& model, platform::Vec3 half);

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// The depth held by the cell (x, y) in the GL's -1..1; 1 or more where nothing covers it whole.
    float depthAt(int x, int y) const { return m_depth[static_cast<size_t>(y * m_width + x)]; }

private:
    /// A corner of a box on the picture: cell coordinates and depth (-1..1 inside the depth range).
    struct Corner {
        float x, y, z;
    };
    /// The box's corners on the picture; false when one lies behind the eye or out of the depth range.
    bool project(const platform::Mat4& model, platform::Vec3 half, std::array<Corner, 8>& corners) const;

    int m_width, m_height;
    platform::Mat4 m_viewProj{1};
    bool m_perspective = false;
    /// Where the eye is, or (under an orthographic view) the direction towards it.
    platform::Vec3 m_eye{0};
    std::vector<float> m_depth;
};

} // namespace app::window
