#pragma once
// DrawTerrain: the underwater fog switch, by the height of the player's eye.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace game {

/// Below a height of -1 the fog turns to the sea's (and the fog weather is blocked); above it the
/// fog that was in force before the dive comes back. Each crossing switches the fog once; a start
/// under water keeps the scene's fog until the first rise.
class DrawTerrain final : public platform::Component {
public:
    static void describe(platform::Descriptor<DrawTerrain>& d);

    /// The line between under and above water. [Units: world units]
    static constexpr float kSurface = -1;

    /// The terrain; kept for the scene, not used.
    platform::Ref<platform::GameObject> ter;
    bool isReady = false;
    /// Its height is the depth measure; this object when unset.
    platform::Ref<platform::GameObject> player;
    /// The fog end distance and colour to restore above water. [Units: world units]
    float dist = 0;
    platform::Color oldColor{};

    void start() override;
    void update() override;

private:
    void setWaterFlag(bool underWater);

    float m_oldStart = 0;
    bool m_warnedWeather = false;
};

} // namespace game
