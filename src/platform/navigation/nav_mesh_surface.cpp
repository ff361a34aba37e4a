/*
 * Copies a component's fields into the navigation system's build settings, when the component is
 * enabled or when Apply is called by name.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_system.h"

namespace platform::navigation {

void NavMeshSurface::describe(Descriptor<NavMeshSurface>& d) {
    d.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentClimb", &NavMeshSurface::agentClimb)
        .field("agentSlope", &NavMeshSurface::agentSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .field("tileSize", &NavMeshSurface::tileSize)
        .method("Apply", &NavMeshSurface::Apply);
}

void NavMeshSurface::Apply() {
    auto& system = engine().system<NavMeshSystem>();
    // Starts from the current settings, so the edge, simplification and region values, which have
    // no field here, keep what they had.
    NavMeshSettings s = system.settings();
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentMaxSlope = agentSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    s.tileSize = tileSize;
    // Forces a new build even when no value differs.
    system.setSettings(s);
}

} // namespace platform::navigation
