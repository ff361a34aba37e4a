#pragma once
// MoveCamMenu: the title camera drifting slowly round its starting point.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace game {

/// Circles the object's starting point in its own right-up plane, once every 2π / speed seconds,
/// starting at the top of the circle.
class MoveCamMenu final : public platform::Component {
public:
    static void describe(platform::Descriptor<MoveCamMenu>& d);

    void start() override;
    void update() override;

private:
    platform::Vec3 pos{};
    float size = 1;     ///< [Units: world units]
    float speed = 0.5f; ///< [Units: radians per second]
};

} // namespace game
