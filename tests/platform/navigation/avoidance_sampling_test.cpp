// The crowd's avoidance sampling, on what the navigation system relies on when it gives an agent with
// nothing in its way the two samples that decide the whole search.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>

#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// The sampling parameters the navigation system's agents use (the crowd's defaults in slot 3).
dtObstacleAvoidanceParams crowdParams() {
    dtNavMeshParams meshParams{};
    meshParams.tileWidth = meshParams.tileHeight = 1;
    meshParams.maxTiles = meshParams.maxPolys = 1;
    std::unique_ptr<dtNavMesh, decltype(&dtFreeNavMesh)> mesh(dtAllocNavMesh(), dtFreeNavMesh);
    std::unique_ptr<dtCrowd, decltype(&dtFreeCrowd)> crowd(dtAllocCrowd(), dtFreeCrowd);
    EXPECT_TRUE(dtStatusSucceed(mesh->init(&meshParams)));
    EXPECT_TRUE(crowd->init(1, 1, mesh.get()));
    return *crowd->getObstacleAvoidanceParams(3);
}

using QueryPtr = std::unique_ptr<dtObstacleAvoidanceQuery, decltype(&dtFreeObstacleAvoidanceQuery)>;

struct Case {
    float vmax;
    float heading[2];     // x, z; the desired velocity is its direction at full speed, as the crowd steers
    float current[2];     // x, z
    float speedShare = 1; // of the speed the desired velocity has (below 1 while slowing at a path's end)
};

// The velocity `params` pick for an agent at the origin with the walls `walls` (each x0, z0, x1, z1).
std::array<float, 3> sample(const dtObstacleAvoidanceParams& params, const Case& c,
                            std::initializer_list<std::array<float, 4>> walls = {}) {
    const QueryPtr query(dtAllocObstacleAvoidanceQuery(), dtFreeObstacleAvoidanceQuery);
    EXPECT_TRUE(query->init(6, 8));
    for (const auto& w : walls) {
        const float p[3] = {w[0], 0, w[1]}, q[3] = {w[2], 0, w[3]};
        query->addSegment(p, q);
    }
    float desired[3] = {c.heading[0], 0, c.heading[1]};
    dtVnormalize(desired);
    dtVscale(desired, desired, c.vmax * c.speedShare);
    const float pos[3] = {0, 0, 0}, current[3] = {c.current[0], 0, c.current[1]};
    std::array<float, 3> picked{};
    query->sampleVelocityAdaptive(pos, 0.25f, c.vmax, current, desired, picked.data(), &params, nullptr);
    return picked;
}

TEST(AvoidanceSampling, TheDirectSamplingPicksWhatTheWholeSearchDoesForAnAgentAtFullSpeedWithNothingInItsWay) {
    const dtObstacleAvoidanceParams full = crowdParams();
    const dtObstacleAvoidanceParams direct = platform::navigation::directAvoidanceParams(full);
    const Case cases[] = {
        {2.5f, {1, 0}, {2.5f, 0}},        // walking straight on
        {2.5f, {0, -1}, {0, 0}},          // setting off
        {2.5f, {0.6f, 0.8f}, {-2, 1.5f}}, // turning across
        {3, {1, -1}, {-3, 0}},            // turning back
        {1, {-0.28f, 0.96f}, {0.1f, 0.2f}},
        {4, {-0.7f, -0.3f}, {0, 4}},
        {2.5f, {0.1234f, -0.9876f}, {0.5f, -1.5f}},
        {0.5f, {3, 4}, {0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading[0] << ", " << c.heading[1]);
        // In the open, and with walls beyond one second at full speed, the same velocity to the bit.
        EXPECT_EQ(sample(direct, c), sample(full, c));
        const std::array<float, 4> far = {c.vmax + 0.05f, -5, c.vmax + 0.05f, 5};
        const std::array<float, 4> behind = {-5, -c.vmax - 0.05f, 5, -c.vmax - 0.05f};
        EXPECT_EQ(sample(direct, c, {far, behind}), sample(full, c, {far, behind}));
        // Walls within reach of other velocities but clear of the desired one's way: alongside it, and
        // slanting towards it from one side to end a fifth short of it.
        const float length = std::hypot(c.heading[0], c.heading[1]);
        const float h[2] = {c.heading[0] / length, c.heading[1] / length}, side[2] = {-h[1], h[0]};
        const auto at = [&](float along, float across) {
            return std::array<float, 2>{h[0] * along + side[0] * across, h[1] * along + side[1] * across};
        };
        const auto wall = [](std::array<float, 2> p, std::array<float, 2> q) {
            return std::array<float, 4>{p[0], p[1], q[0], q[1]};
        };
        const std::array<float, 4> alongside = wall(at(-1, 0.3f), at(c.vmax + 1, 0.3f));
        const std::array<float, 4> slanting = wall(at(c.vmax * 0.5f, -0.2f), at(c.vmax * 0.2f, -2));
        EXPECT_EQ(sample(direct, c, {alongside}), sample(full, c, {alongside}));
        EXPECT_EQ(sample(direct, c, {alongside, slanting}), sample(full, c, {alongside, slanting}));
    }
    // Why the navigation keeps the whole search otherwise: slowing at the end of a path, or a wall across
    // the way within reach, and the whole search finds another velocity.
    const Case slowing = {2.5f, {1, 0}, {2.5f, 0}, 0.6f};
    EXPECT_NE(sample(direct, slowing), sample(full, slowing));
    const Case straight = cases[0];
    const std::array<float, 4> across = {1.5f, -3, 1.5f, 3};
    EXPECT_NE(sample(direct, straight, {across}), sample(full, straight, {across}));
}

TEST(AvoidanceSampling, AWallFartherThanOneSecondAtFullSpeedChangesNothing) {
    const dtObstacleAvoidanceParams params = crowdParams();
    const float pos[3] = {0, 0, 0}, current[3] = {0, 0, 0}, desired[3] = {2.5f, 0, 0};
    const float vmax = 2.5f;
    const QueryPtr query(dtAllocObstacleAvoidanceQuery(), dtFreeObstacleAvoidanceQuery);
    ASSERT_TRUE(query->init(6, 8));
    float open[3];
    query->reset();
    query->sampleVelocityAdaptive(pos, 0.25f, vmax, current, desired, open, &params, nullptr);
    // Walls across the way ahead at several distances, facing the agent.
    struct Wall {
        float x;
        bool matters;
    };
    for (const Wall w : {Wall{vmax + 0.02f, false}, Wall{vmax + 1, false}, Wall{vmax - 0.3f, true}, Wall{1, true}}) {
        const float p[3] = {w.x, 0, 3}, q[3] = {w.x, 0, -3};
        float sampled[3];
        query->reset();
        query->addSegment(p, q);
        query->sampleVelocityAdaptive(pos, 0.25f, vmax, current, desired, sampled, &params, nullptr);
        if (w.matters) {
            EXPECT_LT(sampled[0], open[0] - 0.1f) << w.x;
        } else {
            EXPECT_EQ(sampled[0], open[0]) << w.x;
            EXPECT_EQ(sampled[2], open[2]) << w.x;
        }
    }
}

TEST(AvoidanceSampling, TheCruisingVelocityIsTheOneTheCrowdSteersWithToTheBit) {
    // A floor with a gap across half of it, so that the way from one side to the other turns round its end.
    platform::navigation::NavMeshInput input;
    const int n = 20;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            input.vertices.insert(input.vertices.end(),
                                  {static_cast<float>(x - n / 2), 0, static_cast<float>(z - n / 2)});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            if ((x == n / 2 - 1 || x == n / 2) && z < n / 2 + 4) continue;
            const int i = z * (n + 1) + x;
            input.triangles.insert(input.triangles.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
            input.areas.insert(input.areas.end(),
                               {platform::navigation::kAreaWalkable, platform::navigation::kAreaWalkable});
        }
    platform::navigation::NavMeshData data;
    std::string error;
    ASSERT_TRUE(platform::navigation::buildNavMesh(input, {}, data, error)) << error;
    const platform::navigation::NavMeshPtr mesh = platform::navigation::createNavMesh(data, error);
    ASSERT_TRUE(mesh) << error;
    std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 256)));
    std::unique_ptr<dtCrowd, decltype(&dtFreeCrowd)> crowd(dtAllocCrowd(), dtFreeCrowd);
    ASSERT_TRUE(crowd->init(4, 3, mesh.get()));

    // As the navigation system sets its agents up.
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2;
    params.maxAcceleration = 8;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12;
    params.pathOptimizationRange = params.radius * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = 3;
    const float ext[3] = {2, 4, 2}, start[3] = {-6, 0, -6}, goal[3] = {6, 0, -6};
    dtPolyRef ref = 0;
    float nearest[3];
    ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(start, ext, crowd->getFilter(0), &ref, nearest)) && ref);
    const int index = crowd->addAgent(nearest, &params);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(goal, ext, crowd->getFilter(0), &ref, nearest)) && ref);
    ASSERT_TRUE(crowd->requestMoveTarget(index, ref, nearest));

    const float dt = 1.0f / 60;
    int cruising = 0, turning = 0;
    float heading = 0;
    for (int i = 0; i < 60 * 12; ++i) {
        dtCrowdAgent& ag = *crowd->getEditableAgent(index);
        std::array<float, 3> expected{};
        const bool known =
            platform::navigation::cruisingVelocity(ag, dt, *query, *crowd->getFilter(0), expected.data());
        crowd->update(dt, nullptr);
        if (!known) continue;
        ++cruising;
        EXPECT_EQ(expected, (std::array<float, 3>{ag.dvel[0], ag.dvel[1], ag.dvel[2]})) << "update " << i;
        const float now = std::atan2(expected[0], expected[2]);
        turning += std::abs(now - heading) > 0.01f ? 1 : 0;
        heading = now;
    }
    EXPECT_GT(cruising, 200);
    EXPECT_GT(turning, 10) << "the way should turn round the gap's end";
    const float* end = crowd->getAgent(index)->npos;
    EXPECT_LT(dtVdist2D(end, nearest), 1.0f) << "never came near the goal";
}

} // namespace
