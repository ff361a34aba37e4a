#pragma once
// swayc: a small sway of a held model that follows the pointer's motion.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace game {

/// Moves `gun` towards its rest position offset by this frame's pointer motion, and shows the
/// reload hint in the immediate-mode interface.
class swayc final : public platform::Component {
public:
    static void describe(platform::Descriptor<swayc>& d);

    static constexpr const char* kReloadHint = "Press 'R' to reload";

    float moveAmount = 1;
    float moveSpeed = 2; ///< [Units: per s]
    platform::Ref<platform::GameObject> gun;
    /// The model's rest position in its parent's space.
    platform::Vec3 defaultPosition{0};
    /// This frame's sway target.
    platform::Vec3 newGunPosition{0};

    void update() override;
    void onInterface() override;

private:
    float moveOnX = 0;
    float moveOnY = 0;
};

} // namespace game
