#pragma once
// AirPlaneSystem: the spawn point that sends an aeroplane across the sky every two minutes.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace game {

/// Creates a copy of `boxPrefab` at its own position and heading 2 s after it starts, then every 120 s.
class AirPlaneSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<AirPlaneSystem>& d);

    static constexpr float kInterval = 120; ///< [Units: s]

    /// The aeroplane template (carrying AirPlane).
    platform::Ref<platform::GameObject> boxPrefab;

    void update() override;

private:
    float timer = 2; ///< seconds to the next aeroplane [Units: s]
};

} // namespace game
