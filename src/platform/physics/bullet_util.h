#pragma once
// Conversions between engine and Bullet math types (private to the physics folder).

#include "platform/core/math.h"

#include <btBulletDynamicsCommon.h>

namespace platform::physics {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }

/// Broadphase groups: colliders without a body (static, and static triggers) never pair with each other;
/// controllers only meet triggers and bodies; kinematic bodies do not pair with static or kinematic solids.
namespace groups {
inline constexpr int kDynamic = btBroadphaseProxy::DefaultFilter;
inline constexpr int kStatic = btBroadphaseProxy::StaticFilter;
inline constexpr int kKinematic = btBroadphaseProxy::KinematicFilter;
inline constexpr int kTrigger = btBroadphaseProxy::SensorTrigger;
inline constexpr int kController = btBroadphaseProxy::CharacterFilter;
inline constexpr int kAll = btBroadphaseProxy::AllFilter;
} // namespace groups

/// Distance at which a new contact counts as touching, and below which an existing one persists.
inline constexpr float kTouchDistance = 1e-3f;

} // namespace platform::physics
