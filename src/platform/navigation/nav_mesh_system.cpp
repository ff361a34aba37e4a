#include "platform/navigation/nav_mesh_system.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_terrain.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace platform::navigation {

namespace {

constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 256;
// Where to look for the mesh around a destination, widening until something is found.
constexpr float kTargetExtents[][3] = {{2, 4, 2}, {10, 20, 10}, {50, 100, 50}};

Vec3 toVec(const float* v) { return {v[0], v[1], v[2]}; }

float moveTowardsAngle(float current, float target, float maxDelta) {
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    if (std::abs(delta) <= maxDelta) return target;
    return current + (delta > 0 ? maxDelta : -maxDelta);
}

// The crowd's neighbour search takes at most this many agents from its grid cells, whatever their distance.
constexpr int kGridQueryItems = 32;

// The crowd's update walks every slot it has, used or not, a few times a frame, so it is made for the
// agents there are: at least this many slots, doubled until all fit.
constexpr int kMinCrowdCapacity = 8;

int crowdCapacity(size_t agents, int capacity) {
    capacity = std::max(capacity, kMinCrowdCapacity);
    while (static_cast<size_t>(capacity) < agents)
        capacity *= 2;
    return capacity;
}

bool isZero(const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// Standing with nowhere to go: the crowd's update moves such an agent only when another pushes it.
bool atRest(const dtCrowdAgent& ag) {
    return ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState == DT_CROWDAGENT_TARGET_NONE &&
           isZero(ag.vel) && isZero(ag.dvel) && isZero(ag.nvel);
}

// The crowd's avoidance parameters every agent samples with, and the two-sample ones (see
// directAvoidanceParams) an agent with nothing in the way is given instead.
constexpr int kAvoidanceSlot = 3;
constexpr int kDirectAvoidanceSlot = 4;

// The avoidance sampling tries velocities up to the agent's speed plus a thousandth, and meets a wall
// only along one second of such a velocity; this covers that and the rounding of the distances.
constexpr float kSampleReachSlack = 0.01f;

// True when the crowd's update keeps the walls the agent's boundary holds now. It gathers them afresh once
// the agent has gone a quarter of its query range from where they were gathered, and after a new path.
// The mesh never changes under a crowd (a build makes a new one), so the boundary's polygons stay valid.
bool keepsWalls(const dtCrowdAgent& ag) {
    const float regather = ag.params.collisionQueryRange * 0.25f;
    return dtVdist2DSqr(ag.npos, ag.boundary.getCenter()) <= regather * regather;
}

// The avoidance takes only the walls of the boundary that the agent stands in front of.
bool faces(const dtCrowdAgent& ag, const float* wall) { return dtTriArea2D(ag.npos, wall, wall + 3) >= 0; }

// True when the agent stands in front of no wall of its boundary within `reach`.
bool noWallWithin(const dtCrowdAgent& ag, float reach) {
    float t = 0;
    for (int i = 0; i < ag.boundary.getSegmentCount(); ++i) {
        const float* s = ag.boundary.getSegment(i);
        if (faces(ag, s) && dtDistancePtSegSqr2D(ag.npos, s, s + 3, t) <= reach * reach) return false;
    }
    return true;
}

// A way that keeps this far from a wall is clear of it in the avoidance's tests, whatever their rounding:
// they take a wall within a hundredth as touched.
constexpr float kWayClearance = 0.02f;

// True when the way along `vel` for one second keeps kWayClearance from every wall the agent faces.
bool clearAhead(const dtCrowdAgent& ag, const float* vel) {
    const float length = std::sqrt(vel[0] * vel[0] + vel[2] * vel[2]);
    if (!(length > 0)) return false;
    const float along[2] = {vel[0] / length, vel[2] / length};
    const float* from = ag.npos;
    const float to[3] = {from[0] + vel[0], from[1], from[2] + vel[2]};
    const float m = kWayClearance;
    float t = 0, u = 0;
    for (int i = 0; i < ag.boundary.getSegmentCount(); ++i) {
        const float* p = ag.boundary.getSegment(i);
        const float* q = p + 3;
        if (!faces(ag, p)) continue;
        // Most walls lie wholly to one side of the way's line, or wholly behind or beyond the way.
        float a[2], c[2]; // each end's distance along the way from the agent, and across it
        for (int e = 0; e < 2; ++e) {
            const float dx = p[e * 3] - from[0], dz = p[e * 3 + 2] - from[2];
            a[e] = dx * along[0] + dz * along[1];
            c[e] = dx * along[1] - dz * along[0];
        }
        if ((c[0] > m && c[1] > m) || (c[0] < -m && c[1] < -m) || (a[0] < -m && a[1] < -m) ||
            (a[0] > length + m && a[1] > length + m))
            continue;
        // Else the two segments neither cross nor come within the clearance at an end.
        if (dtIntersectSegSeg2D(from, to, p, q, t, u) && t >= 0 && t <= 1 && u >= 0 && u <= 1) return false;
        if (dtDistancePtSegSqr2D(from, p, q, t) <= m * m || dtDistancePtSegSqr2D(to, p, q, t) <= m * m ||
            dtDistancePtSegSqr2D(p, from, to, t) <= m * m || dtDistancePtSegSqr2D(q, from, to, t) <= m * m)
            return false;
    }
    return true;
}

// True when the crowd's update steers the agent along its present path at its full speed: no new path
// comes (its path reaches the target's polygon, so no replanning either) and it is farther from the end
// than the crowd's slowing distance, twice its radius.
bool cruising(const dtCrowdAgent& ag) {
    const float slowing = ag.params.radius * 2 + kSampleReachSlack;
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.corridor.getLastPoly() == ag.targetRef &&
           dtVdist2DSqr(ag.npos, ag.corridor.getTarget()) > slowing * slowing;
}

// The crowd shortens an agent's corridor through the polygons around it this often, which can move the
// corners it steers by. [Units: s]
constexpr float kTopologyOptimizationSeconds = 0.5f;

// Appends a source's triangles; walkable ones face up whatever their winding.
void appendSource(NavMeshInput& input, const physics::TriangleSoup& soup, physics::NavMeshArea area) {
    const bool walkable = area == physics::NavMeshArea::Walkable;
    const int base = static_cast<int>(input.vertices.size() / 3);
    for (Vec3 v : soup.vertices)
        input.vertices.insert(input.vertices.end(), {v.x, v.y, v.z});
    for (size_t t = 0; t + 2 < soup.indices.size(); t += 3) {
        int i0 = soup.indices[t], i1 = soup.indices[t + 1], i2 = soup.indices[t + 2];
        if (walkable) {
            const Vec3 a = soup.vertices[static_cast<size_t>(i0)], b = soup.vertices[static_cast<size_t>(i1)],
                       cc = soup.vertices[static_cast<size_t>(i2)];
            if (glm::cross(b - a, cc - a).y < 0) std::swap(i1, i2);
        }
        input.triangles.insert(input.triangles.end(), {base + i0, base + i1, base + i2});
        input.areas.push_back(walkable ? kAreaWalkable : kAreaObstacle);
    }
}

} // namespace

void NavMeshSystem::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void NavMeshSystem::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavMeshSystem::NavMeshSystem(Engine& engine) : EngineSystem(engine), m_filter(std::make_unique<dtQueryFilter>()) {
    m_filter->setIncludeFlags(0xffff);
    m_filter->setExcludeFlags(0);
}

NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : m_agents) {
        a->m_system = nullptr;
        a->m_index = -1;
        a->m_registered = false;
    }
}

void NavMeshSystem::setSettings(const NavMeshSettings& settings) {
    m_settings = settings;
    m_forceBuild = true;
}

dtObstacleAvoidanceParams directAvoidanceParams(const dtObstacleAvoidanceParams& full) {
    // An agent sent along its path at full speed wants its speed along its heading; the sampling's first
    // ring, aligned with that heading, tries exactly that velocity (its share of the desired one plus the
    // ring's radius). With no other agent in reach, and no wall in the way of that velocity (the only one
    // that must be clear), that sample has the least penalty there is, the weighted distances from the
    // desired and the current velocity, and the least time-to-impact penalty: every later sample and finer
    // ring keeps it. Sampling only it and the zero sample gives the same velocity.
    dtObstacleAvoidanceParams direct = full;
    direct.adaptiveDivs = 1;
    direct.adaptiveRings = 1;
    direct.adaptiveDepth = 1;
    return direct;
}

bool cruisingVelocity(dtCrowdAgent& ag, float dt, dtNavMeshQuery& query, const dtQueryFilter& filter, float* vel) {
    if (!cruising(ag)) return false;
    if ((ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) && ag.topologyOptTime + dt >= kTopologyOptimizationSeconds)
        return false;
    // The corners the update finds, from the same corridor and position.
    float corners[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef polys[DT_CROWDAGENT_MAX_CORNERS];
    const int n = ag.corridor.findCorners(corners, flags, polys, DT_CROWDAGENT_MAX_CORNERS, &query, &filter);
    if (n == 0) return false;
    for (int i = 0; i < n; ++i)
        if (flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return false;
    // Towards the first corner, turned early towards the next by half the first's distance.
    const float* next = &corners[std::min(1, n - 1) * 3];
    float first[3] = {corners[0] - ag.npos[0], 0, corners[2] - ag.npos[2]};
    float second[3] = {next[0] - ag.npos[0], 0, next[2] - ag.npos[2]};
    const float length = dtVlen(first);
    const float secondLength = dtVlen(second);
    if (secondLength > 0.001f) dtVscale(second, second, 1.0f / secondLength);
    vel[0] = first[0] - second[0] * length * 0.5f;
    vel[1] = 0;
    vel[2] = first[2] - second[2] * length * 0.5f;
    dtVnormalize(vel);
    dtVscale(vel, vel, ag.params.maxSpeed);
    return true;
}

// [SECTION] building

NavMeshInput NavMeshSystem::collectInput() const {
    NavMeshInput input;
    if (auto* world = engine().findSystem<physics::PhysicsWorld>()) {
        std::vector<physics::Collider*> sources;
        for (physics::Collider* c : world->colliders())
            if (c->queryable() && c->navMeshArea() != physics::NavMeshArea::Ignore) sources.push_back(c);
        // Creation order keeps the input, and so the cache key, the same from run to run.
        std::sort(sources.begin(), sources.end(),
                  [](const physics::Collider* a, const physics::Collider* b) { return a->serial() < b->serial(); });
        for (const physics::Collider* c : sources) {
            physics::TriangleSoup soup;
            c->appendTriangles(soup);
            appendSource(input, soup, c->navMeshArea());
        }
    }
    for (const NavMeshTerrain* t : m_terrains) {
        if (t->navMeshArea == physics::NavMeshArea::Ignore) continue;
        physics::TriangleSoup soup;
        t->appendTriangles(soup);
        appendSource(input, soup, t->navMeshArea);
    }
    return input;
}

bool NavMeshSystem::sourcesChanged() {
    auto* world = engine().findSystem<physics::PhysicsWorld>();
    const uint64_t epoch = world ? world->navigationEpoch() : 0;
    const bool areaChanged = std::any_of(m_terrains.begin(), m_terrains.end(),
                                         [](const NavMeshTerrain* t) { return t->navMeshArea != t->m_appliedArea; });
    return m_forceBuild || m_terrainsChanged || areaChanged || epoch != m_builtEpoch;
}

bool NavMeshSystem::ensureBuilt() {
    // The input is read from the transforms, so only the sources' fields need settling here.
    if (auto* world = engine().findSystem<physics::PhysicsWorld>()) world->settleRecentColliders();
    if (sourcesChanged()) build();
    return hasMesh();
}

void NavMeshSystem::build() {
    auto* world = engine().findSystem<physics::PhysicsWorld>();
    m_builtEpoch = world ? world->navigationEpoch() : 0;
    m_forceBuild = false;
    m_terrainsChanged = false;
    for (NavMeshTerrain* t : m_terrains)
        t->m_appliedArea = t->navMeshArea;
    for (NavMeshAgent* a : m_agents)
        a->m_index = -1;
    m_crowd.reset();
    m_query.reset();
    m_mesh.reset();
    m_info = NavMeshBuildInfo();

    const NavMeshInput input = collectInput();
    m_info.key = navMeshKey(input, m_settings);
    NavMeshData data;
    std::string error;
    m_info.fromCache = m_cache.load(m_info.key, data);
    if (m_info.fromCache) m_mesh = createNavMesh(data, error);
    if (!m_mesh) {
        // Not cached, or the cached file did not make a mesh: build from the input.
        m_info.fromCache = false;
        if (!buildNavMesh(input, m_settings, data, error)) {
            log::error("navigation mesh: " + error);
            m_info.failed = true;
            data = NavMeshData();
        } else if (!m_cache.store(m_info.key, data, error)) {
            log::warning("navigation mesh: " + error);
        }
        m_mesh = createNavMesh(data, error);
        if (!m_mesh) {
            log::error("navigation mesh: " + error);
            m_info.failed = true;
            return;
        }
        ++m_builds;
    } else {
        ++m_cacheLoads;
    }
    m_info.tiles = static_cast<int>(data.tiles.size());
    m_query.reset(dtAllocNavMeshQuery());
    if (!m_query || dtStatusFailed(m_query->init(m_mesh.get(), kMaxQueryNodes))) {
        log::error("navigation mesh: could not create its query");
        m_query.reset();
        return;
    }
    resetCrowd(crowdCapacity(m_agents.size(), m_capacity));
}

void NavMeshSystem::resetCrowd(int capacity) {
    for (NavMeshAgent* a : m_agents)
        a->m_index = -1;
    m_crowd.reset();
    m_capacity = capacity;
    if (!m_mesh || !hasMesh()) return;
    // The crowd's neighbour grid uses cells of three times this; 3 keeps a neighbour query at the
    // agents' collision range to a few cells.
    float maxRadius = 3;
    for (const NavMeshAgent* a : m_agents)
        maxRadius = std::max(maxRadius, a->radius);
    m_crowd.reset(dtAllocCrowd());
    if (!m_crowd || !m_crowd->init(capacity, maxRadius, m_mesh.get())) {
        log::error("navigation mesh: could not create the crowd");
        m_crowd.reset();
        return;
    }
    m_crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    m_crowd->getEditableFilter(0)->setExcludeFlags(0);
    const dtObstacleAvoidanceParams direct =
        directAvoidanceParams(*m_crowd->getObstacleAvoidanceParams(kAvoidanceSlot));
    m_crowd->setObstacleAvoidanceParams(kDirectAvoidanceSlot, &direct);
}

void NavMeshSystem::addTerrain(NavMeshTerrain& terrain) {
    m_terrains.push_back(&terrain);
    m_terrainsChanged = true;
}

void NavMeshSystem::removeTerrain(NavMeshTerrain& terrain) {
    // Leaving twice (disabled, then destroyed) changes nothing the second time.
    if (std::erase(m_terrains, &terrain) > 0) m_terrainsChanged = true;
}

// [SECTION] agents

void NavMeshSystem::addAgent(NavMeshAgent& agent) {
    if (agent.m_registered) return;
    agent.m_registered = true;
    agent.m_index = -1;
    m_agents.push_back(&agent);
}

void NavMeshSystem::removeAgent(NavMeshAgent& agent) {
    if (!agent.m_registered) return;
    unplace(agent);
    agent.m_registered = false;
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &agent), m_agents.end());
}

void NavMeshSystem::unplace(NavMeshAgent& agent) {
    if (agent.m_index >= 0 && m_crowd) m_crowd->removeAgent(agent.m_index);
    agent.m_index = -1;
    agent.m_joinedAtLoad = false;
}

void NavMeshSystem::applyParams(NavMeshAgent& a) {
    if (a.m_index < 0 || !m_crowd) return;
    const NavMeshAgent::Avoidance avoidance = a.m_avoidance;
    if (a.speed == a.m_appliedSpeed && a.acceleration == a.m_appliedAcceleration && a.radius == a.m_appliedRadius &&
        a.height == a.m_appliedHeight && avoidance == a.m_appliedAvoidance)
        return;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.m_stopped ? 0.0f : a.speed);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = static_cast<unsigned char>(
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
        (avoidance != NavMeshAgent::Avoidance::None ? DT_CROWD_OBSTACLE_AVOIDANCE : 0));
    p.obstacleAvoidanceType = static_cast<unsigned char>(
        avoidance == NavMeshAgent::Avoidance::Direct ? kDirectAvoidanceSlot : kAvoidanceSlot);
    p.queryFilterType = 0;
    p.userData = &a;
    m_crowd->updateAgentParameters(a.m_index, &p);
    a.m_appliedSpeed = a.speed;
    a.m_appliedAcceleration = a.acceleration;
    a.m_appliedRadius = a.radius;
    a.m_appliedHeight = a.height;
    a.m_appliedAvoidance = avoidance;
}

bool NavMeshSystem::place(NavMeshAgent& a) {
    if (!join(a)) return false;
    settle(a);
    return true;
}

bool NavMeshSystem::join(NavMeshAgent& a) {
    a.m_joinedAtLoad = false;
    if (!m_crowd || !m_query) return false;
    const Vec3 pos = a.transform().position();
    const float ext[3] = {std::max(2.0f, a.radius * 4), std::max(4.0f, a.height * 2), std::max(2.0f, a.radius * 4)};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_query->findNearestPoly(&pos.x, ext, m_filter.get(), &ref, nearest)) || !ref) return false;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = 1;
    p.maxSpeed = 1;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    const int index = m_crowd->addAgent(nearest, &p);
    if (index < 0) return false;
    a.m_index = index;
    a.m_restUpdates = 0;
    a.m_appliedSpeed = -1;
    applyParams(a);
    a.m_joinedFrom = pos;
    a.m_joinedAt = toVec(nearest);
    if (a.m_hasDestination && !a.m_stopped) requestTarget(a);
    return true;
}

void NavMeshSystem::settle(NavMeshAgent& a) {
    a.m_joinedAtLoad = false;
    a.transform().setPosition(a.m_joinedAt);
    a.m_written = a.transform().position();
    a.m_writtenChange = a.transform().lastChange();
}

bool NavMeshSystem::requestTarget(NavMeshAgent& a) {
    if (!m_query) return false;
    for (const auto& ext : kTargetExtents) {
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusSucceed(m_query->findNearestPoly(&a.m_destination.x, ext, m_filter.get(), &ref, nearest)) && ref) {
            if (a.m_index >= 0 && m_crowd) m_crowd->requestMoveTarget(a.m_index, ref, nearest);
            return true;
        }
    }
    return false;
}

void NavMeshSystem::writeBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = m_crowd->getAgent(a.m_index);
    if (!ag || !ag->active) return;
    Transform& t = a.transform();
    t.setPosition(toVec(ag->npos));
    a.m_written = t.position();
    a.m_writtenChange = t.lastChange();
    const Vec3 v = toVec(ag->vel);
    if (v.x * v.x + v.z * v.z > 0.01f) {
        const float target = glm::degrees(std::atan2(v.x, v.z));
        const float yaw = moveTowardsAngle(yawFromQuat(t.rotation()), target, std::max(0.0f, a.angularSpeed) * dt);
        t.setRotation(angleAxis(yaw, kUp));
    }
    if (a.m_hasDestination && !a.m_stopped && a.stoppingDistance > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        a.remainingDistance() <= a.stoppingDistance)
        m_crowd->resetMoveTarget(a.m_index);
}

bool NavMeshSystem::isolated(const NavMeshAgent& a, bool crowded) const {
    const dtCrowdAgent& ag = *m_crowd->getAgent(a.m_index);
    const float cell = m_crowd->getGrid()->getCellSize();
    for (const NavMeshAgent* other : m_agents) {
        if (other == &a || other->m_index < 0) continue;
        const dtCrowdAgent& o = *m_crowd->getAgent(other->m_index);
        const float dx = std::abs(ag.npos[0] - o.npos[0]), dz = std::abs(ag.npos[2] - o.npos[2]);
        if (crowded) {
            // With more agents than a search takes, being in the cells another searches counts: those
            // cells are at most one cell wider than the search. Its own search reaches the other too.
            const float reach =
                std::max(o.params.collisionQueryRange + ag.params.radius + cell, ag.params.collisionQueryRange);
            if (dx <= reach && dz <= reach) return false;
        } else {
            const float range = std::max(ag.params.collisionQueryRange, o.params.collisionQueryRange);
            if (dx * dx + dz * dz <= range * range) return false;
        }
    }
    return true;
}

void NavMeshSystem::prepareUpdate(float dt) {
    int placed = 0;
    for (const NavMeshAgent* a : m_agents)
        placed += a->m_index >= 0 ? 1 : 0;
    const bool crowded = placed > kGridQueryItems;
    for (NavMeshAgent* a : m_agents) {
        a->m_parked = false;
        if (a->m_index < 0) continue;
        const dtCrowdAgent& ag = *m_crowd->getAgent(a->m_index);
        // An agent without a target and without a desired velocity can only be given a zero velocity by
        // the avoidance sampling, so it is left out of it until it heads somewhere again.
        const bool heading = ag.targetState != DT_CROWDAGENT_TARGET_NONE || !isZero(ag.dvel);
        // An agent at rest that no other agent could see, nor it them, is where the crowd's update would
        // leave it: it is left out of the update, and only the replanning clock the update runs is advanced.
        a->m_startedAtRest = atRest(ag);
        a->m_updateStart = toVec(ag.npos);
        const bool mayPark = a->m_startedAtRest && a->m_restUpdates > 0;
        const bool alone = (heading || mayPark) && isolated(*a, crowded);
        // The crowd's fields read here are those of the coming update only while the agent's own stay.
        const bool settled = a->speed == a->m_appliedSpeed && a->acceleration == a->m_appliedAcceleration &&
                             a->radius == a->m_appliedRadius && a->height == a->m_appliedHeight;
        const float reach = std::max(ag.desiredSpeed, ag.params.maxSpeed) + kSampleReachSlack;
        using Avoidance = NavMeshAgent::Avoidance;
        // With walls in reach, the one velocity that decides the search must keep clear of them.
        float ahead[3];
        const bool direct = settled && alone && cruising(ag) && keepsWalls(ag) &&
                            (noWallWithin(ag, reach) || (cruisingVelocity(*m_crowd->getEditableAgent(a->m_index), dt,
                                                                          *m_query, *m_crowd->getFilter(0), ahead) &&
                                                         clearAhead(ag, ahead)));
        a->m_avoidance = !heading ? Avoidance::None : direct ? Avoidance::Direct : Avoidance::Full;
        applyParams(*a);
        a->m_parked = mayPark && alone;
    }
    for (NavMeshAgent* a : m_agents)
        if (a->m_parked) {
            dtCrowdAgent& ag = *m_crowd->getEditableAgent(a->m_index);
            ag.active = false;
            ag.targetReplanTime += dt;
        }
}

void NavMeshSystem::sceneLoaded() {
    ensureBuilt();
    if (!m_crowd || m_agents.empty()) return;
    if (static_cast<int>(m_agents.size()) > m_capacity && !growCrowd()) return;
    // The crowd's part of a placement is the same whenever it is made from the same spot; the objects go
    // onto the mesh only in the first late step, so the start and update hooks see them where they were.
    for (NavMeshAgent* a : m_agents)
        if (a->m_index < 0 && join(*a)) a->m_joinedAtLoad = true;
}

bool NavMeshSystem::growCrowd() {
    // A larger crowd places every agent anew, each heading for its destination again.
    resetCrowd(crowdCapacity(m_agents.size(), m_capacity));
    return m_crowd != nullptr;
}

void NavMeshSystem::settleJoined(NavMeshAgent& a) {
    a.m_joinedAtLoad = false;
    if (a.m_index < 0) return;
    // Moved by game code since it joined, it is placed again from where it stands now.
    if (a.transform().position() == a.m_joinedFrom)
        settle(a);
    else
        unplace(a);
}

void NavMeshSystem::lateStep(float dt) {
    ensureBuilt();
    if (!m_crowd || m_agents.empty()) return;
    if (static_cast<int>(m_agents.size()) > m_capacity && !growCrowd()) return;
    for (NavMeshAgent* a : m_agents) {
        if (a->m_joinedAtLoad) settleJoined(*a);
        // An agent whose object was moved by game code starts again from there.
        if (a->m_index >= 0 && glm::length(a->transform().position() - a->m_written) > 1e-3f) unplace(*a);
        if (a->m_index < 0) place(*a);
    }
    prepareUpdate(dt);
    m_crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m_agents) {
        if (a->m_index < 0) continue;
        dtCrowdAgent& ag = *m_crowd->getEditableAgent(a->m_index);
        if (a->m_parked) {
            ag.active = true;
            // Left where it was and at rest: writing it back changes nothing unless its transform moved since.
            if (a->transform().lastChange() == a->m_writtenChange) continue;
        } else {
            const bool still = a->m_startedAtRest && atRest(ag) && toVec(ag.npos) == a->m_updateStart;
            a->m_restUpdates = still ? a->m_restUpdates + 1 : 0;
        }
        writeBack(*a, dt);
    }
}

// [SECTION] queries

std::optional<Vec3> NavMeshSystem::nearestPoint(Vec3 p, Vec3 halfExtents) const {
    if (!m_query) return std::nullopt;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_query->findNearestPoly(&p.x, &halfExtents.x, m_filter.get(), &ref, nearest)) || !ref)
        return std::nullopt;
    return toVec(nearest);
}

std::optional<float> NavMeshSystem::pathLength(Vec3 from, Vec3 to) const {
    if (!m_query) return std::nullopt;
    const float ext[3] = {2, 4, 2};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    if (dtStatusFailed(m_query->findNearestPoly(&from.x, ext, m_filter.get(), &a, pa)) || !a ||
        dtStatusFailed(m_query->findNearestPoly(&to.x, ext, m_filter.get(), &b, pb)) || !b)
        return std::nullopt;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus st = m_query->findPath(a, b, pa, pb, m_filter.get(), path, &count, kMaxPathPolys);
    if (dtStatusFailed(st) || (st & DT_PARTIAL_RESULT) || count == 0) return std::nullopt;
    float straight[kMaxPathPolys * 3];
    int n = 0;
    if (dtStatusFailed(m_query->findStraightPath(pa, pb, path, count, straight, nullptr, nullptr, &n, kMaxPathPolys)))
        return std::nullopt;
    float length = 0;
    for (int i = 1; i < n; ++i)
        length += glm::length(toVec(&straight[static_cast<size_t>(i) * 3]) -
                              toVec(&straight[static_cast<size_t>(i - 1) * 3]));
    return length;
}

} // namespace platform::navigation
