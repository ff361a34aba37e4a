#include "platform/core/math.h"

#include <cmath>

namespace platform {

namespace {

float wrapDegrees(float d) {
    // The remainder of a value already within a turn is that value, so only others pay for it.
    if (!(std::abs(d) < 360.0f)) d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // Values a rounding step below 360 print as 360; fold them to 0.
    return d >= 359.9999f ? 0.0f : d + 0.0f; // + 0 turns -0 into 0
}

// Rotation by `degrees` about a unit `axis`, as glm::angleAxis makes it. The sine of a zero half-angle
// is that zero and its cosine is 1, which is what the library gives too, without the call.
inline Quat turnAbout(float degrees, Vec3 axis) {
    const float half = glm::radians(degrees) * 0.5f;
    if (half == 0) return {1, axis * half};
    return {std::cos(half), axis * std::sin(half)};
}

} // namespace

Quat angleAxis(float degrees, Vec3 axis) { return turnAbout(degrees, glm::normalize(axis)); }

Quat quatFromEuler(Vec3 degrees) {
    // The axes are unit already, so they are not normalised again.
    return turnAbout(degrees.y, kUp) * turnAbout(degrees.x, kRight) * turnAbout(degrees.z, kForward);
}

namespace {

// Below this sine of the pitch the yaw and roll stand apart; above it the turn is gimbal locked.
constexpr float kGimbalLock = 0.99999f;

// The yaw of eulerFromQuat from the rotation matrix and the clamped sine of its pitch.
float yawOf(const glm::mat3& m, float sinPitch) {
    // Gimbal lock: pitch is +-90, all of the remaining turn is folded into yaw.
    const float yaw = std::abs(sinPitch) < kGimbalLock ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    return wrapDegrees(glm::degrees(yaw));
}

} // namespace

Vec3 eulerFromQuat(Quat q) {
    // Decompose R = Ry(yaw) Rx(pitch) Rz(roll); the matrix entry m[2][1] (row 1, column 2) is -sin(pitch).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    const float roll = std::abs(sinPitch) < kGimbalLock ? std::atan2(m[0][1], m[1][1]) : 0.0f;
    return {wrapDegrees(glm::degrees(pitch)), yawOf(m, sinPitch), wrapDegrees(glm::degrees(roll))};
}

float yawFromQuat(Quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    return yawOf(m, glm::clamp(-m[2][1], -1.0f, 1.0f));
}

} // namespace platform
