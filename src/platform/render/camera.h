#pragma once
// Camera: the view the window renders, its per-layer cull distances and screen-to-world rays.

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <array>
#include <vector>

namespace platform::render {

/// A half-line: where it starts and which way it goes (unit length).
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 point(float distance) const { return origin + direction * distance; }
};

/// A perspective camera looking along its transform's forward (+z) with +x to the right of the screen.
class Camera final : public Component {
public:
    static constexpr int kLayerCount = 32;
    static void describe(Descriptor<Camera>& d);

    float fieldOfView = 60;     ///< vertical [Units: degrees]
    float nearClipPlane = 0.3f; ///< [Units: world units]
    float farClipPlane = 1000;  ///< [Units: world units]
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    /// Layers drawn, one bit per layer (all by default).
    int cullingMask = -1;

    /// Per-layer distance beyond which objects of that layer are not drawn; 0 uses the far plane.
    std::vector<float> layerCullDistances() const;
    /// Takes up to 32 entries; missing ones read 0 and extra ones are dropped.
    void setLayerCullDistances(std::vector<float> distances);
    /// The cull distance of `layer` (0 for layers outside 0..31).
    float layerCullDistance(int layer) const;

    /// Screen width over height.
    float aspect() const;
    /// The ray from the near plane through `screenPoint` (pixels from the bottom-left).
    Ray screenPointToRay(Vec2 screenPoint) const;
    /// Pixels from the bottom-left (x, y) and the distance in front of the camera (z).
    Vec3 worldToScreenPoint(Vec3 world) const;
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    /// The running camera tagged "MainCamera" (else the first running camera), or nullptr.
    static Camera* main(const Engine& engine);
    /// The same choice among `cameras`, given in scene order (as findObjectsOfType lists them).
    static Camera* mainAmong(const std::vector<Camera*>& cameras);

private:
    std::array<float, kLayerCount> m_layerCull{};
};

} // namespace platform::render
