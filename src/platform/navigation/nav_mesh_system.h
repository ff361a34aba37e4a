#pragma once
// NavMeshSystem: builds the navigation mesh from walkable colliders and moves the agents on it.
//
// Sources are the enabled colliders whose navMeshArea is Walkable (surfaces to walk on, within the
// slope limit) or NotWalkable (obstacles), a trigger too, and the enabled NavMeshTerrains: a surface
// only agents walk on is best a NavMeshTerrain, which is no physics object at all. The mesh is built
// when a scene has loaded and rebuilt in the first late step after the set of sources changes, or
// loaded from the cache when a mesh of the same input was built before.

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_cache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgent;
struct dtObstacleAvoidanceParams;

namespace platform::navigation {

class NavMeshAgent;
class NavMeshTerrain;

/// The crowd's avoidance sampling cut to the two samples that decide it for an agent going along its path
/// at full speed with no other agent within reach and no wall in the way of its desired velocity: the same
/// velocity, for a fraction of the work.
dtObstacleAvoidanceParams directAvoidanceParams(const dtObstacleAvoidanceParams& full);

/// The desired velocity the crowd's next update of `dt` gives an agent it steers along its present path at
/// full speed, found as that update finds it; false when the agent is slowing or waits for a path, or the
/// update may change its path before it steers.
bool cruisingVelocity(dtCrowdAgent& agent, float dt, dtNavMeshQuery& query, const dtQueryFilter& filter,
                      float* velocity);

/// What the last build did.
struct NavMeshBuildInfo {
    bool fromCache = false;
    bool failed = false;
    double milliseconds = 0; ///< wall time of the build or load, for measurements only
    int tiles = 0;
    uint64_t key = 0;
};

class NavMeshSystem final : public EngineSystem {
public:
    explicit NavMeshSystem(Engine& engine);
    ~NavMeshSystem() override;

    /// Frame step 7: rebuild if the sources changed, then move every agent.
    void lateStep(float dt) override;
    /// Builds the new scene's mesh and puts its agents in the crowd with the load rather than in its first frame.
    void sceneLoaded() override;

    const NavMeshSettings& settings() const { return m_settings; }
    /// New settings take effect at the next build, which they cause.
    void setSettings(const NavMeshSettings& settings);
    /// An empty directory turns the cache off.
    void setCacheDirectory(std::filesystem::path directory) { m_cache.setDirectory(std::move(directory)); }
    const std::filesystem::path& cacheDirectory() const { return m_cache.directory(); }

    /// Builds now if the sources changed since the last build; true when a mesh with polygons exists.
    bool ensureBuilt();
    /// Forces a build at the next late step (for sources moved after the build).
    void invalidate() { m_forceBuild = true; }
    bool hasMesh() const { return m_mesh != nullptr && m_info.tiles > 0; }
    const NavMeshBuildInfo& lastBuild() const { return m_info; }
    int buildCount() const { return m_builds; }
    int cacheLoadCount() const { return m_cacheLoads; }

    /// The closest point of the mesh within `halfExtents` of `p`.
    std::optional<Vec3> nearestPoint(Vec3 p, Vec3 halfExtents = Vec3(2, 4, 2)) const;
    /// The length of the shortest path on the mesh, or nothing when `to` cannot be reached.
    std::optional<float> pathLength(Vec3 from, Vec3 to) const;
    /// The triangle input the next build would use (world space).
    NavMeshInput collectInput() const;

private:
    friend class NavMeshAgent;
    friend class NavMeshTerrain;
    void addTerrain(NavMeshTerrain& terrain);
    void removeTerrain(NavMeshTerrain& terrain);
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void build();
    void resetCrowd(int capacity);
    /// Makes a crowd large enough for every agent; false when none could be made.
    bool growCrowd();
    /// Puts the agent in the crowd and onto the mesh; false when no mesh lies near it.
    bool place(NavMeshAgent& agent);
    /// Puts the agent in the crowd at the mesh point nearest its object, which stays where it is.
    bool join(NavMeshAgent& agent);
    /// Moves a joined agent's object onto the mesh point it joined at.
    void settle(NavMeshAgent& agent);
    /// The first late step of an agent that joined the crowd with the load: settles it there, or unplaces
    /// it when its object was moved since.
    void settleJoined(NavMeshAgent& agent);
    void unplace(NavMeshAgent& agent);
    void applyParams(NavMeshAgent& agent);
    bool requestTarget(NavMeshAgent& agent);
    void writeBack(NavMeshAgent& agent, float dt);
    /// Settles each agent's avoidance for the coming crowd update and leaves out those at rest alone.
    void prepareUpdate(float dt);
    bool isolated(const NavMeshAgent& agent, bool crowded) const;
    bool sourcesChanged();

    NavMeshSettings m_settings;
    NavMeshCache m_cache;
    NavMeshPtr m_mesh;
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> m_query;
    std::unique_ptr<dtCrowd, CrowdDeleter> m_crowd;
    std::unique_ptr<dtQueryFilter> m_filter;
    int m_capacity = 0;
    std::vector<NavMeshAgent*> m_agents;
    std::vector<NavMeshTerrain*> m_terrains; ///< in the order they were enabled
    NavMeshBuildInfo m_info;
    uint64_t m_builtEpoch = ~0ull;
    bool m_terrainsChanged = false; ///< a terrain joined or left since the last build
    bool m_forceBuild = false;
    int m_builds = 0;
    int m_cacheLoads = 0;
};

} // namespace platform::navigation
