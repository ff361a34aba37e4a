#pragma once
// BoxSystem: a spawner that releases a drifting crate every 1 to 15 seconds.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace game {

/// Releases a copy of `boxPrefab` at its own position and heading, the first on its first frame, and
/// swings its heading ±12° so that successive crates leave in slightly different directions.
class BoxSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<BoxSystem>& d);

    static constexpr float kMinInterval = 1;  ///< [Units: s]
    static constexpr float kMaxInterval = 15; ///< [Units: s]
    static constexpr float kSwing = 12;       ///< [Units: degrees]

    /// The crate template (tagged "Box", carrying BoxItems).
    platform::Ref<platform::GameObject> boxPrefab;

    void update() override;

private:
    float timer = 0; ///< seconds to the next release [Units: s]
};

} // namespace game
