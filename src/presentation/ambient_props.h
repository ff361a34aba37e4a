#pragma once
// Props that give the world motion: bobbing, facing the camera, following the player, looking at a
// target, and the camera's per-layer cull distances.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace game {

/// Bobs up and down along its own up direction about where it started: the offset is
/// sin(`timer`) × `height` / 4, with `timer` advancing by `speed` per second, so it bobs alike at
/// any frame rate.
class UpAndDown final : public platform::Component {
public:
    static void describe(platform::Descriptor<UpAndDown>& d);
    float speed = 1;  ///< [Units: radians per second]
    float height = 1; ///< four times the swing [Units: world units]
    float timer = 0;

    void start() override;
    void update() override;

private:
    platform::Vec3 m_origin{0};
};

/// Turns about the vertical to face the player's camera, without tilting.
class LightLook final : public platform::Component {
public:
    static void describe(platform::Descriptor<LightLook>& d);
    platform::Ref<platform::GameObject> mainCam;

    void start() override;
    void update() override;
};

/// On every tenth frame moves to the point under the player at height 0.
class MoveToPlayer final : public platform::Component {
public:
    static void describe(platform::Descriptor<MoveToPlayer>& d);
    static constexpr int kFrames = 10;
    platform::Ref<platform::GameObject> player;

    void start() override;
    void update() override;
};

/// Looks at `target` every frame, with world up as up.
class MoveCamera final : public platform::Component {
public:
    static void describe(platform::Descriptor<MoveCamera>& d);
    platform::Ref<platform::GameObject> target;

    void update() override;
};

/// Gives its camera (the one on its object, else the main camera) the per-layer cull distances:
/// layer 16 beyond 6 units, no special culling elsewhere.
class CullDist final : public platform::Component {
public:
    static void describe(platform::Descriptor<CullDist>&) {}
    static constexpr int kNearLayer = 16;
    static constexpr float kNearDistance = 6; ///< [Units: world units]

    void start() override;
};

} // namespace game
