#pragma once
// NavMeshSurface: a scene object's way to set the navigation build settings.

#include "platform/core/component.h"

namespace platform::navigation {

/// While enabled, its fields are the settings of the engine's navigation mesh build (see NavMeshSettings).
class NavMeshSurface final : public Component {
public:
    static void describe(Descriptor<NavMeshSurface>& d);

    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45;
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    int tileSize = 64;

    /// Hands the fields to the navigation system; the mesh is rebuilt at the next late step.
    void Apply();
    void onEnable() override { Apply(); }
};

} // namespace platform::navigation
