/*
 * Turns look input into two target rotations, yaw for the character and pitch for the camera, then
 * writes them to the transforms at once or eases towards them. Init must run before the first
 * LookRotation, since the targets otherwise start at the identity rotation and not at the current
 * pose. The targets are kept apart from the transforms, so input still builds up in full while
 * smoothing lags behind.
 */
#include "combat/mouse_look.h"

#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

namespace game {

using platform::Quat;

void MouseLook::describe(platform::Descriptor<MouseLook>& d) {
    d.field("XSensitivity", &MouseLook::XSensitivity)
        .field("YSensitivity", &MouseLook::YSensitivity)
        .field("clampVerticalRotation", &MouseLook::clampVerticalRotation)
        .field("MinimumX", &MouseLook::MinimumX)
        .field("MaximumX", &MouseLook::MaximumX)
        .field("smooth", &MouseLook::smooth)
        .field("smoothTime", &MouseLook::smoothTime)
        .field("lockCursor", &MouseLook::lockCursor);
}

void MouseLook::Init(const platform::Transform& character, const platform::Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void MouseLook::LookRotation(platform::Transform& character, platform::Transform& camera, float mouseX, float mouseY,
                             float dt) {
    // The input is finite, but a large one times the sensitivity may not be: such a turn is dropped.
    auto turn = [](float axis, float sensitivity) {
        const float degrees = axis * sensitivity;
        return std::isfinite(degrees) ? degrees : 0.0f;
    };
    const float yRot = turn(mouseX, XSensitivity);
    const float xRot = turn(mouseY, YSensitivity);
    m_CharacterTargetRot = glm::normalize(m_CharacterTargetRot * platform::quatFromEuler({0, yRot, 0}));
    // Clamping follows on the target itself, so pushing on past a limit stores no extra pitch to
    // be undone later.
    m_CameraTargetRot = glm::normalize(m_CameraTargetRot * platform::quatFromEuler({-xRot, 0, 0}));
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    if (smooth) {
        // With smoothTime 5 and a 0.02 s frame, t is 0.1, a tenth of the remaining turn; the clamp
        // stops a long frame overshooting the target.
        const float t = std::clamp(smoothTime * dt, 0.0f, 1.0f);
        character.setLocalRotation(glm::slerp(character.localRotation(), m_CharacterTargetRot, t));
        camera.setLocalRotation(glm::slerp(camera.localRotation(), m_CameraTargetRot, t));
    } else {
        character.setLocalRotation(m_CharacterTargetRot);
        camera.setLocalRotation(m_CameraTargetRot);
    }
    UpdateCursorLock();
}

void MouseLook::UpdateCursorLock() { m_cursorIsLocked = lockCursor; }

Quat MouseLook::ClampRotationAroundXAxis(Quat q) const {
    if (std::abs(q.w) < 1e-6f) return q; // a half turn: no pitch to read
    // For a pure pitch x / w is the tangent of half the angle: 120 degrees gives 1.73, is clamped
    // to 90 and goes back as 1.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float angleX = 2 * glm::degrees(std::atan(q.x));
    angleX = std::clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * glm::radians(angleX));
    return glm::normalize(q);
}

} // namespace game
