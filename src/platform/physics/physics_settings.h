#pragma once
// ScenePhysicsSettings: the scene's choice of layers whose colliders meet nothing.

#include "platform/core/component.h"

#include <vector>

namespace platform::physics {

/// Put one in a scene to make some layers query-only: colliders on them give no contacts and no trigger
/// events, and only ray and shape casts find them. Applied to PhysicsWorld when the component wakes;
/// the last scene to give them keeps them.
class ScenePhysicsSettings final : public Component {
public:
    static void describe(Descriptor<ScenePhysicsSettings>& d);
    std::vector<int> queryOnlyLayers;

    std::string loadError() override;
    void awake() override;
};

} // namespace platform::physics
