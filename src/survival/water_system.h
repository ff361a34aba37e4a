#pragma once
// WaterSystem: a water volume (a trigger) that tells the vitals when the player enters or leaves it.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace game {

/// Sets PlayerVitals' inWater while a collider tagged "Player" is inside this object's trigger.
class WaterSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<WaterSystem>&) {}

    void onTriggerEnter(platform::physics::Collider& other) override;
    void onTriggerExit(platform::physics::Collider& other) override;
};

} // namespace game
