#pragma once
// ArrowIndicator: turns an interface arrow towards a target object, relative to the player's heading.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"
#include "platform/core/transform.h"

namespace game {

/// Every fifth frame: the arrow turns in the screen plane by (player yaw - bearing from this object to
/// the target), so it points at the target as seen from the player's view. Without a target it stays.
class ArrowIndicator final : public platform::Component {
public:
    static void describe(platform::Descriptor<ArrowIndicator>& d);

    /// What the arrow points at; when unset the arrow is not turned.
    platform::Ref<platform::Transform> target;
    /// The player, whose yaw turns the arrow.
    platform::Ref<platform::Transform> player;
    /// The arrow element that is turned.
    platform::Ref<platform::Transform> missionLayer;
    /// Euler angles of the heading part: x and y from the scene, z the player's yaw. [Units: degrees]
    platform::Vec3 northDirection{0, 0, 0};
    /// The bearing part of the last turn computed.
    platform::Quat missionDirection{1, 0, 0, 0};

    void update() override;

    /// Frames between two turns.
    static constexpr int kEveryFrames = 5;
};

} // namespace game
