#pragma once
// Vector, quaternion and colour types of the engine, and the Euler-angle conventions.
//
// y is up, forward is +z, right is +x. Euler angles are degrees applied roll (z), then
// pitch (x), then yaw (y): q = yaw * pitch * roll.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <limits>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// An RGBA colour with components in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

/// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll).
Quat quatFromEuler(Vec3 degrees);
/// Euler angles in degrees, each in 0..360, that give back `q` through quatFromEuler.
Vec3 eulerFromQuat(Quat q);
/// eulerFromQuat(q).y, to the bit, without the pitch and roll.
float yawFromQuat(Quat q);
/// Rotation by `degrees` about `axis`.
Quat angleAxis(float degrees, Vec3 axis);

/// a + b held within the range of int, for counters that must not wrap.
constexpr int saturatingAdd(int a, int b) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, Limits::min(), Limits::max()));
}

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

} // namespace platform
