#pragma once
// FreeCamera: a stand-in flying camera (WASD or arrows to move, mouse look) until the player exists.

#include "platform/core/component.h"

namespace app {

/// Moves its object along its own forward and right by "Vertical" and "Horizontal", up with "Jump",
/// and turns it by "Mouse X" (yaw) and "Mouse Y" (pitch, held within ±89 degrees).
class FreeCamera final : public platform::Component {
public:
    static void describe(platform::Descriptor<FreeCamera>& d);

    float moveSpeed = 8;      ///< [Units: world units per second]
    float lookSpeed = 2;      ///< [Units: degrees per pointer-axis unit]
    float lowestHeight = -25; ///< the camera stays above this [Units: world units]

    void start() override;
    void update() override;

private:
    float m_yaw = 0, m_pitch = 0;
};

/// Registers the windowed game's own scene components (idempotent).
void registerWindowTypes();

} // namespace app
