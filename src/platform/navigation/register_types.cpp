/*
 * Adds the navigation components to the type registry, once however often it is called.
 */
#include "platform/navigation/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/nav_mesh_terrain.h"
#include "platform/physics/register_types.h"

namespace platform::navigation {

void registerTypes() {
    registerOnce([](TypeRegistry& r) {
        // Brings in the physics types first, so callers need not register them separately.
        physics::registerTypes();
        r.add<NavMeshAgent>();
        r.add<NavMeshSurface>();
        r.add<NavMeshTerrain>();
    });
}

} // namespace platform::navigation
