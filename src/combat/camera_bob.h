#pragma once
// The camera effects of the movement controller: head bob, jump bob and field-of-view kick.

#include "platform/core/descriptor.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
class Engine;
class Transform;
} // namespace platform
namespace platform::render {
class Camera;
}

namespace game {

/// Sways the camera sideways and up and down along a smooth cycle as the body walks.
struct CurveControlledBob {
    static void describe(platform::Descriptor<CurveControlledBob>& d);

    float HorizontalBobRange = 0.1f; ///< [Units: world units]
    float VerticalBobRange = 0.1f;   ///< [Units: world units]
    /// Up-and-down cycles per sideways cycle.
    float VerticaltoHorizontalRatio = 2;

    /// Starts from the camera's local position; `bobBaseInterval` is the walked distance of one cycle.
    void Setup(const platform::Transform& camera, float bobBaseInterval);
    /// The camera's local position for this step at `speed`, advancing the cycle by `speed` × `dt`.
    platform::Vec3 DoHeadBob(float speed, float dt);
    /// The bob curve: a smooth wave from 0 up to 1, down to −1 and back over one cycle.
    static float curve(float cyclePosition);

private:
    float m_CyclePositionX = 0;
    float m_CyclePositionY = 0;
    float m_BobBaseInterval = 1;
    platform::Vec3 m_OriginalCameraPosition{0};
};

/// A short dip of the camera after landing: down by BobAmount over BobDuration and back up.
struct LerpControlledBob {
    static void describe(platform::Descriptor<LerpControlledBob>& d);

    float BobDuration = 0.2f; ///< [Units: s] each way
    float BobAmount = 0.1f;   ///< [Units: world units]

    /// The current dip, subtracted from the camera's height.
    float Offset() const { return m_Offset; }
    /// One dip; a routine of the component that owns this bob.
    platform::Routine DoBobCycle(platform::Engine& engine);

private:
    float m_Offset = 0;
};

/// Widens the camera's field of view when running starts and narrows it back when walking starts.
struct FOVKick {
    static void describe(platform::Descriptor<FOVKick>& d);

    float FOVIncrease = 3;    ///< [Units: degrees]
    float TimeToIncrease = 1; ///< [Units: s]
    float TimeToDecrease = 1; ///< [Units: s]

    void Setup(platform::render::Camera& camera);
    /// Routines of the owning component; starting one makes any kick still running stop.
    platform::Routine FOVKickUp(platform::Engine& engine);
    platform::Routine FOVKickDown(platform::Engine& engine);
    /// The ease of the kick over 0..1.
    static float curve(float t);

private:
    platform::Ref<platform::render::Camera> m_Camera;
    float m_OriginalFov = 60;
    int m_Generation = 0;
};

} // namespace game
