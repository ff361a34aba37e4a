#pragma once
// MouseLook: turns the body about the vertical axis and tilts the camera from the look axes.

#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace platform {
class Transform;
}

namespace game {

/// The look controller of FirstPersonController; its settings are scene values.
struct MouseLook {
    static void describe(platform::Descriptor<MouseLook>& d);

    float XSensitivity = 2; ///< degrees of turn per unit of "Mouse X"
    float YSensitivity = 2; ///< degrees of pitch per unit of "Mouse Y"
    bool clampVerticalRotation = true;
    float MinimumX = -90; ///< [Units: degrees]
    float MaximumX = 90;  ///< [Units: degrees]
    bool smooth = false;
    float smoothTime = 5; ///< rate towards the target while smoothing [Units: per s]
    bool lockCursor = true;

    /// Starts from the body's and the camera's current local rotations.
    void Init(const platform::Transform& character, const platform::Transform& camera);
    /// Adds one frame of look input and sets (or, smoothing, moves towards) both local rotations.
    void LookRotation(platform::Transform& character, platform::Transform& camera, float mouseX, float mouseY,
                      float dt);
    /// Follows `lockCursor`; on a touch device the lock has no visible effect.
    void UpdateCursorLock();
    bool cursorLocked() const { return m_cursorIsLocked; }

    /// `q` with its pitch about the x axis clamped to MinimumX..MaximumX.
    platform::Quat ClampRotationAroundXAxis(platform::Quat q) const;

private:
    platform::Quat m_CharacterTargetRot{1, 0, 0, 0};
    platform::Quat m_CameraTargetRot{1, 0, 0, 0};
    bool m_cursorIsLocked = true;
};

} // namespace game
