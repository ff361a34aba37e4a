#pragma once
// NavMeshTerrain: a height grid the navigation mesh is built on that is no physics object.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/system_member.h"
#include "platform/navigation/nav_mesh_system.h"
#include "platform/physics/collider.h"

#include <string>
#include <vector>

namespace platform::navigation {

/// A terrain's surface only agents use: its grid is read like a TerrainCollider's, but nothing collides
/// with it and no query meets it, so it costs the physics nothing. While enabled it is a source of the
/// navigation mesh with its `navMeshArea`; enabling, disabling or a new area rebuilds the mesh (after a
/// move or new heights, NavMeshSystem::invalidate() does, as for a collider).
class NavMeshTerrain final : public SystemMember<NavMeshSystem> {
public:
    static void describe(Descriptor<NavMeshTerrain>& d);

    int columns = 0;
    int rows = 0;
    Vec2 size{1};
    std::vector<float> heights;
    std::string heightmap; ///< the terrain file the heights came from, or empty when given inline
    physics::NavMeshArea navMeshArea = physics::NavMeshArea::Walkable;

    /// Reads terrains/<name>.txt into columns, rows and heights; an error sentence naming the file, or "".
    std::string loadHeightmap(const std::string& name);
    /// The grid's surface as world-space triangles (none while the grid is unusable).
    void appendTriangles(physics::TriangleSoup& out) const;

    std::string loadError() override;

private:
    friend class NavMeshSystem;
    void joinSystem(NavMeshSystem& system) override { system.addTerrain(*this); }
    void leaveSystem(NavMeshSystem& system) override { system.removeTerrain(*this); }

    physics::NavMeshArea m_appliedArea = physics::NavMeshArea::Ignore; ///< the area of the last build
};

} // namespace platform::navigation
