#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_system.h"
#include "platform/navigation/nav_mesh_terrain.h"
#include "platform/navigation/register_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/primitive_colliders.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace platform::navigation;

// A 20 × 20 floor with a wall across the middle (x = 0, z from -5 to 5) and one agent at (-6, 0, 0).
const char* kScene = R"({"name": "Nav", "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "navMeshArea": "Walkable"}}]},
    {"name": "Wall", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 2, 10], "navMeshArea": "NotWalkable"}}]},
    {"name": "Animal", "position": [-6, 0, 0], "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 4, "acceleration": 20, "angularSpeed": 360}}]}]})";

class Navigation : public ::testing::Test {
protected:
    void SetUp() override {
        registerTypes();
        m_cache = std::filesystem::path(::testing::TempDir()) /
                  ("navcache-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_cache);
    }
    void TearDown() override { std::filesystem::remove_all(m_cache); }

    // Loads the scene into `e` with the test's cache directory and runs one frame (which builds).
    void load(Engine& e, const char* scene = kScene) {
        e.system<NavMeshSystem>().setCacheDirectory(m_cache);
        const Status s = e.loadSceneText(scene, "nav scene");
        ASSERT_TRUE(s.ok()) << s.error;
        e.frame(1.0f / 60);
    }
    static NavMeshAgent& agent(Engine& e) { return *e.find("Animal")->getComponent<NavMeshAgent>(); }

    std::filesystem::path m_cache;
};

TEST_F(Navigation, AgentWalksAroundTheObstacleToItsTarget) {
    Engine e;
    load(e);
    NavMeshSystem& nav = e.system<NavMeshSystem>();
    ASSERT_TRUE(nav.hasMesh());
    const auto around = nav.pathLength(Vec3(-6, 0, 0), Vec3(6, 0, 0));
    ASSERT_TRUE(around);
    EXPECT_GT(*around, 14.0f); // the straight line through the wall is 12

    NavMeshAgent& a = agent(e);
    ASSERT_TRUE(a.SetDestination(Vec3(6, 0, 0)));
    float widest = 0;
    for (int i = 0; i < 60 * 10 && glm::length(a.transform().position() - Vec3(6, 0, 0)) > 0.3f; ++i) {
        e.frame(1.0f / 60);
        const Vec3 p = a.transform().position();
        widest = std::max(widest, std::abs(p.z));
        EXPECT_FALSE(std::abs(p.x) < 0.5f + 0.4f && std::abs(p.z) < 5) << "walked through the wall at " << p.x;
    }
    const Vec3 end = a.transform().position();
    EXPECT_NEAR(end.x, 6, 0.3f);
    EXPECT_NEAR(end.z, 0, 0.3f);
    EXPECT_NEAR(end.y, 0, 0.2f);
    EXPECT_GT(widest, 5.0f);
    EXPECT_LT(a.remainingDistance(), 0.3f);
}

TEST_F(Navigation, StopResumeVelocityAndRemainingDistance) {
    Engine e;
    load(e);
    NavMeshAgent& a = agent(e);
    ASSERT_TRUE(a.SetDestination(Vec3(-6, 0, 8)));
    for (int i = 0; i < 30; ++i)
        e.frame(1.0f / 60);
    EXPECT_GT(glm::length(a.velocity()), 1.0f);
    const float remaining = a.remainingDistance();
    EXPECT_GT(remaining, 3.0f);
    EXPECT_LT(remaining, 8.0f);
    // The agent faces where it goes (+z).
    EXPECT_GT(a.transform().forward().z, 0.9f);

    a.Stop();
    for (int i = 0; i < 60; ++i)
        e.frame(1.0f / 60);
    const Vec3 held = a.transform().position();
    for (int i = 0; i < 30; ++i)
        e.frame(1.0f / 60);
    EXPECT_LT(glm::length(a.transform().position() - held), 1e-3f);
    EXPECT_TRUE(a.isStopped());

    a.Resume();
    for (int i = 0; i < 60 * 5; ++i)
        e.frame(1.0f / 60);
    EXPECT_NEAR(a.transform().position().z, 8, 0.3f);

    // Stopping distance: halts short of the destination.
    a.stoppingDistance = 3;
    ASSERT_TRUE(a.SetDestination(Vec3(-6, 0, -8)));
    for (int i = 0; i < 60 * 8; ++i)
        e.frame(1.0f / 60);
    EXPECT_NEAR(a.transform().position().z, -5, 0.6f);
}

TEST_F(Navigation, AnAgentThatHaltedAvoidsAnotherWhenItHeadsOffAgain) {
    Engine e;
    load(e, R"({"name": "Two", "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "navMeshArea": "Walkable"}}]},
        {"name": "Animal", "position": [-6, 0, -6], "components": [
            {"type": "NavMeshAgent", "fields": {"speed": 3, "acceleration": 20, "stoppingDistance": 0.5}}]},
        {"name": "Other", "position": [-6, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})");
    NavMeshAgent& a = agent(e);
    const Transform& other = e.find("Other")->transform();
    // Arrives, halts where it is and waits: neither agent heads anywhere.
    ASSERT_TRUE(a.SetDestination(Vec3(-6, 0, -5)));
    for (int i = 0; i < 60 * 2; ++i)
        e.frame(1.0f / 60);
    a.Stop();
    e.frame(1.0f / 60);
    a.Resume();
    // Then straight through the other one: it steers round it rather than into it.
    ASSERT_TRUE(a.SetDestination(Vec3(-6, 0, 6)));
    float closest = 100, widest = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        e.frame(1.0f / 60);
        const Vec3 p = a.transform().position();
        closest = std::min(closest, glm::length(p - other.position()));
        if (p.z < other.position().z) widest = std::max(widest, std::abs(p.x - other.position().x));
    }
    EXPECT_NEAR(a.transform().position().z, 6, 0.6f);
    EXPECT_GT(closest, 0.9f);
    EXPECT_GT(widest, 0.5f);
}

TEST_F(Navigation, AnAgentLongAtRestIsSeenByOneThatComesNearAndMovesWhenSentOff) {
    // With and without more agents than the crowd's neighbour search takes (a row of them far away).
    for (const int crowd : {0, 40}) {
        std::string scene = R"({"name": "Rest", "objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "fields": {"size": [44, 1, 44], "navMeshArea": "Walkable"}}]},
            {"name": "Animal", "position": [-9, 0, 0.2], "components": [
                {"type": "NavMeshAgent", "fields": {"speed": 3, "acceleration": 20}}]},
            {"name": "Other", "position": [0, 0, 0], "components": [{"type": "NavMeshAgent"}]})";
        for (int i = 0; i < crowd; ++i)
            scene += R"(, {"name": "Far)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i - 20) +
                     R"(, 0, 19], "components": [
                {"type": "NavMeshAgent"}]})";
        scene += "]}";
        Engine e;
        load(e, scene.c_str());
        NavMeshAgent& a = agent(e);
        NavMeshAgent& other = *e.find("Other")->getComponent<NavMeshAgent>();
        for (int i = 0; i < 60; ++i)
            e.frame(1.0f / 60);
        const Vec3 rest = other.transform().position();
        // Straight at the one at rest: it is seen and steered round (or pushed), never walked through.
        ASSERT_TRUE(a.SetDestination(Vec3(9, 0, 0.2f)));
        float closest = 100;
        for (int i = 0; i < 60 * 8; ++i) {
            e.frame(1.0f / 60);
            closest = std::min(closest, glm::length(a.transform().position() - other.transform().position()));
        }
        EXPECT_NEAR(a.transform().position().x, 9, 0.6f) << crowd;
        EXPECT_GT(closest, 0.9f) << crowd;
        // Left alone again, then sent off: it goes.
        const Vec3 before = other.transform().position();
        for (int i = 0; i < 60; ++i)
            e.frame(1.0f / 60);
        EXPECT_EQ(other.transform().position(), before) << crowd;
        ASSERT_TRUE(other.SetDestination(rest + Vec3(0, 0, -6)));
        for (int i = 0; i < 60 * 4; ++i)
            e.frame(1.0f / 60);
        EXPECT_NEAR(other.transform().position().z, rest.z - 6, 0.3f) << crowd;
    }
}

TEST_F(Navigation, AnAgentLongAtRestNudgedByGameCodeIsPutBackOnTheMesh) {
    Engine e;
    load(e);
    NavMeshAgent& a = agent(e);
    for (int i = 0; i < 30; ++i)
        e.frame(1.0f / 60);
    const Vec3 rest = a.transform().position();
    // Too little to place it anew, and it is left out of the crowd's update while at rest alone.
    a.transform().setPosition(rest + Vec3(4e-4f, 0, -3e-4f));
    e.frame(1.0f / 60);
    EXPECT_EQ(a.transform().position(), rest);
    for (int i = 0; i < 10; ++i)
        e.frame(1.0f / 60);
    EXPECT_EQ(a.transform().position(), rest);
}

// Open floor with a wall (x = 8, z from -5 to 5), an agent at (-8, 0, 0) and another far from it at (-8, 0, 12).
const char* kWallInTheOpen = R"({"name": "Open", "objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [40, 1, 40], "navMeshArea": "Walkable"}}]},
    {"name": "Wall", "position": [8, 1, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 2, 10], "navMeshArea": "NotWalkable"}}]},
    {"name": "Animal", "position": [-8, 0, 0], "components": [
        {"type": "NavMeshAgent", "fields": {"speed": 2, "acceleration": 20, "radius": 0.25}}]},
    {"name": "Other", "position": [-8, 0, 12], "components": [
        {"type": "NavMeshAgent", "fields": {"radius": 0.25}}]}]})";

TEST_F(Navigation, AnAgentSearchesRoundObstaclesOnlyWithAWallOrAnotherAgentInReach) {
    Engine e;
    load(e, kWallInTheOpen);
    NavMeshAgent& a = agent(e);
    using Avoidance = NavMeshAgent::Avoidance;
    struct Walk {
        int frames = 0, searched = 0; ///< frames taken, and those with the whole search
    };
    // Walks to within `within` of `to` (or for 10 s).
    const auto walk = [&](Vec3 to, float within) {
        Walk w;
        EXPECT_TRUE(a.SetDestination(to));
        for (; w.frames < 60 * 10 && glm::length(a.transform().position() - to) > within; ++w.frames) {
            e.frame(1.0f / 60);
            w.searched += a.avoidance() == Avoidance::Full ? 1 : 0;
        }
        EXPECT_LT(w.frames, 60 * 10) << "never came near " << to.x << ", " << to.z;
        return w;
    };
    e.frame(1.0f / 60);
    EXPECT_EQ(a.avoidance(), Avoidance::None) << "heading nowhere";
    // Across open floor, more than its speed's reach from every edge, it searches only in the frames the
    // crowd gathers its walls afresh (at the new path and every 0.75, a quarter of its query range, of
    // the 6 it goes) and while it slows down at the end.
    const Walk open = walk(Vec3(-2, 0, 0), 0.3f);
    EXPECT_GT(open.frames, 150);
    EXPECT_LE(open.searched, 25);
    // Towards the wall it searches once the wall is in reach, and keeps doing so beside it.
    EXPECT_GT(walk(Vec3(7, 0, 0), 0.5f).searched, 10);
    EXPECT_EQ(a.avoidance(), Avoidance::Full);
    // Back in the open it takes the direct way again, and searches once near the other agent.
    walk(Vec3(-2, 0, 0), 0.8f);
    EXPECT_EQ(a.avoidance(), Avoidance::Direct);
    // Made larger on the way, it searches in the update that takes the new size.
    a.radius = 0.3f;
    e.frame(1.0f / 60);
    EXPECT_EQ(a.avoidance(), Avoidance::Full);
    walk(Vec3(-8, 0, 10), 0.5f);
    int searched = 0;
    for (int i = 0; i < 30; ++i) {
        e.frame(1.0f / 60);
        searched += a.avoidance() == Avoidance::Full ? 1 : 0;
    }
    EXPECT_EQ(searched, 30) << "at its destination, 2 from the other agent";
    // Halted there, it has nothing to search however near the other one.
    a.Stop();
    e.frame(1.0f / 60);
    EXPECT_EQ(a.avoidance(), Avoidance::None);
}

TEST_F(Navigation, AnAgentAlongsideAWallSearchesOnlyWhileTheWallIsInItsWay) {
    Engine e;
    load(e, kWallInTheOpen);
    NavMeshAgent& a = agent(e);
    using Avoidance = NavMeshAgent::Avoidance;
    ASSERT_TRUE(a.SetDestination(Vec3(6.2f, 0, -9)));
    for (int i = 0; i < 60 * 10 && glm::length(a.transform().position() - Vec3(6.2f, 0, -9)) > 0.2f; ++i)
        e.frame(1.0f / 60);
    // Along the wall, a little over half a unit from the mesh's edge there and well within its speed's reach.
    ASSERT_TRUE(a.SetDestination(Vec3(6.2f, 0, 9)));
    int beside = 0, searched = 0;
    for (int i = 0; i < 60 * 12 && a.transform().position().z < 8; ++i) {
        e.frame(1.0f / 60);
        if (std::abs(a.transform().position().z) > 4) continue;
        ++beside;
        searched += a.avoidance() == Avoidance::Full ? 1 : 0;
    }
    EXPECT_GT(beside, 200);
    // Only in the frames the crowd gathers its walls afresh (every 0.75 of the way) or may shorten its path
    // (every half second); with the wall in reach it would in all of them.
    EXPECT_LE(searched, 24);
    // Round the wall's end to its far side, the way passes the wall's corner: it searches near it.
    ASSERT_TRUE(a.SetDestination(Vec3(9.8f, 0, 0)));
    searched = 0;
    int frames = 0;
    for (; frames < 60 * 10 && glm::length(a.transform().position() - Vec3(9.8f, 0, 0)) > 0.3f; ++frames) {
        e.frame(1.0f / 60);
        searched += a.avoidance() == Avoidance::Full ? 1 : 0;
    }
    EXPECT_GT(searched, 10);
}

TEST_F(Navigation, AgentsAddedInPlayBeyondTheCrowdsRoomAreSteeredAndTheOnesUnderWayKeepGoing) {
    Engine e;
    load(e);
    NavMeshAgent& a = agent(e);
    ASSERT_TRUE(a.SetDestination(Vec3(6, 0, 0)));
    for (int i = 0; i < 30; ++i)
        e.frame(1.0f / 60);
    // A dozen more in one frame, more than the crowd made for one agent has room for, each sent somewhere.
    std::vector<NavMeshAgent*> added;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = e.createObject("Added" + std::to_string(i));
        o.transform().setPosition(Vec3(-8 + static_cast<float>(i % 4), 0, -8 + static_cast<float>(i / 4)));
        added.push_back(&o.addComponent<NavMeshAgent>());
        ASSERT_TRUE(added.back()->SetDestination(o.transform().position() + Vec3(0, 0, 14)));
    }
    for (int i = 0; i < 60 * 10; ++i)
        e.frame(1.0f / 60);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(6, 0, 0)), 0.3f);
    for (NavMeshAgent* other : added) {
        EXPECT_TRUE(other->isOnNavMesh());
        EXPECT_LT(glm::length(other->transform().position() - other->destination()), 1.0f) << other->destination().x;
    }
}

TEST_F(Navigation, AnObstacleAddedInPlayIsInTheNextBuild) {
    Engine e;
    load(e);
    NavMeshSystem& nav = e.system<NavMeshSystem>();
    const auto before = nav.pathLength(Vec3(-6, 0, -8), Vec3(-6, 0, 8));
    ASSERT_TRUE(before);
    EXPECT_NEAR(*before, 16, 0.5f);
    // Its area is set just after it is enabled, and the mesh is asked for before any step.
    GameObject& wall = e.createObject("Crossing");
    wall.transform().setPosition(Vec3(-5, 1, 0));
    auto& box = wall.addComponent<physics::BoxCollider>();
    box.setSize(Vec3(10, 2, 1));
    box.setNavMeshArea(physics::NavMeshArea::NotWalkable);
    ASSERT_TRUE(nav.ensureBuilt());
    const auto after = nav.pathLength(Vec3(-6, 0, -8), Vec3(-6, 0, 8));
    ASSERT_TRUE(after);
    EXPECT_GT(*after, *before + 2);
}

TEST_F(Navigation, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
    Engine e;
    load(e);
    NavMeshAgent& a = agent(e);
    ASSERT_TRUE(a.SetDestination(Vec3(-6, 0, 30))); // beyond the floor's edge at z = 10
    for (int i = 0; i < 60 * 8; ++i)
        e.frame(1.0f / 60);
    const Vec3 p = a.transform().position();
    EXPECT_NEAR(p.x, -6, 0.3f);
    EXPECT_GT(p.z, 9.0f - 0.6f); // the edge, less the agent radius
    EXPECT_FALSE(a.SetDestination(Vec3(500, 0, 500)));
}

TEST_F(Navigation, DestinationSetBeforeTheFirstFrameIsFollowed) {
    Engine e;
    e.system<NavMeshSystem>().setCacheDirectory(m_cache);
    ASSERT_TRUE(e.loadSceneText(kScene, "nav scene").ok());
    // The mesh comes with the load, not with the first frame.
    EXPECT_TRUE(e.system<NavMeshSystem>().hasMesh());
    EXPECT_EQ(e.system<NavMeshSystem>().buildCount(), 1);
    ASSERT_TRUE(agent(e).SetDestination(Vec3(-6, 0, 6))); // as a start() hook would, before any frame
    for (int i = 0; i < 60 * 3; ++i)
        e.frame(1.0f / 60);
    EXPECT_NEAR(agent(e).transform().position().z, 6, 0.3f);
    // Loading another scene replaces mesh, crowd and agents.
    ASSERT_TRUE(e.loadSceneText(kScene, "nav scene again").ok());
    for (int i = 0; i < 10; ++i)
        e.frame(1.0f / 60);
    EXPECT_NEAR(agent(e).transform().position().z, 0, 0.3f);
    EXPECT_EQ(e.system<NavMeshSystem>().cacheLoadCount(), 1);
}

// Agents join the crowd with the load, but their objects go onto the mesh only in the first late step,
// where a placement made then would have put them.
TEST_F(Navigation, AnAgentPlacedWithTheLoadStandsAndWalksAsOnePlacedInTheFirstFrame) {
    // The agent starts half a unit above the floor, so going onto the mesh shows.
    const std::string raised = std::string(kScene).replace(std::string(kScene).find("[-6, 0, 0]"), 10, "[-6, 0.5, 0]");
    const std::string disabled = std::string(raised).replace(raised.find(R"("type": "NavMeshAgent")"), 22,
                                                             R"("type": "NavMeshAgent", "enabled": false)");
    auto walk = [this](const std::string& scene, bool enableBeforeFirstFrame) {
        Engine e;
        e.system<NavMeshSystem>().setCacheDirectory(m_cache);
        EXPECT_TRUE(e.loadSceneText(scene, "nav scene").ok());
        NavMeshAgent& a = agent(e);
        EXPECT_EQ(a.isOnNavMesh(), a.enabled());
        EXPECT_EQ(a.transform().position(), Vec3(-6, 0.5f, 0)) << "not moved by the load";
        if (enableBeforeFirstFrame) a.setEnabled(true);
        EXPECT_TRUE(a.SetDestination(Vec3(-6, 0, 8)));
        std::vector<Vec3> path;
        for (int i = 0; i < 40; ++i) {
            e.frame(1.0f / 60);
            path.push_back(a.transform().position());
        }
        EXPECT_LT(path.front().y, 0.3f) << "on the mesh after the first frame";
        return path;
    };
    const std::vector<Vec3> placedInFrame = walk(disabled, true);
    const std::vector<Vec3> placedWithLoad = walk(raised, false);
    EXPECT_EQ(placedWithLoad, placedInFrame);
}

// Whatever keeps an agent from its placement at the load, it is placed in the next late step from where
// its object stands then, and a disabled one is not placed at all.
TEST_F(Navigation, AnAgentIsPlacedFromWhereItsObjectStandsAtItsFirstLateStep) {
    struct Case {
        const char* what;
        std::function<NavMeshAgent&(Engine&)> prepare; ///< after the load, before the first frame
        bool placed;
        Vec3 near; ///< where it stands after a frame
    };
    const Case cases[] = {
        {"moved by game code after the load",
         [](Engine& e) -> NavMeshAgent& {
             agent(e).transform().setPosition(Vec3(6, 0, -8));
             return agent(e);
         },
         true, Vec3(6, 0, -8)},
        {"added after the load",
         [](Engine& e) -> NavMeshAgent& {
             GameObject& o = e.createObject("Late");
             o.transform().setPosition(Vec3(6, 0, 6));
             return o.addComponent<NavMeshAgent>();
         },
         true, Vec3(6, 0, 6)},
        {"disabled after the load",
         [](Engine& e) -> NavMeshAgent& {
             agent(e).setEnabled(false);
             return agent(e);
         },
         false, Vec3(-6, 0, 0)},
        {"warped after the load",
         [](Engine& e) -> NavMeshAgent& {
             EXPECT_TRUE(agent(e).Warp(Vec3(-6, 0, -8)));
             return agent(e);
         },
         true, Vec3(-6, 0, -8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e;
        e.system<NavMeshSystem>().setCacheDirectory(m_cache);
        ASSERT_TRUE(e.loadSceneText(kScene, "nav scene").ok());
        NavMeshAgent& a = c.prepare(e);
        e.frame(1.0f / 60);
        EXPECT_EQ(a.isOnNavMesh(), c.placed);
        EXPECT_LT(glm::length(a.transform().position() - c.near), 0.2f);
    }
    // A scene loaded over one that has run has its agents placed with it.
    Engine e;
    e.system<NavMeshSystem>().setCacheDirectory(m_cache);
    ASSERT_TRUE(e.loadSceneText(kScene, "nav scene").ok());
    e.frame(1.0f / 60);
    agent(e).transform().setPosition(Vec3(-6, 0, 8));
    ASSERT_TRUE(e.loadSceneText(kScene, "nav scene again").ok());
    EXPECT_TRUE(agent(e).isOnNavMesh());
    e.frame(1.0f / 60);
    EXPECT_LT(glm::length(agent(e).transform().position() - Vec3(-6, 0, 0)), 0.2f);
}

TEST_F(Navigation, NothingBreaksWithoutAMesh) {
    Engine e;
    load(e, R"({"name": "Empty", "objects": [
        {"name": "Animal", "position": [0, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})");
    NavMeshAgent& a = agent(e);
    EXPECT_FALSE(e.system<NavMeshSystem>().hasMesh());
    EXPECT_TRUE(a.SetDestination(Vec3(3, 0, 3)));
    a.Stop();
    a.Resume();
    for (int i = 0; i < 10; ++i)
        e.frame(1.0f / 60);
    EXPECT_EQ(a.velocity(), Vec3(0));
    EXPECT_EQ(a.remainingDistance(), 0);
    EXPECT_EQ(a.transform().position(), Vec3(0));
    EXPECT_FALSE(e.system<NavMeshSystem>().pathLength(Vec3(0), Vec3(1)));
}

TEST_F(Navigation, AWalkableTriggerIsWalkedOnButNothingCollidesWithIt) {
    Engine e;
    load(e, R"({"name": "Ghost floor", "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "isTrigger": true, "navMeshArea": "Walkable"}}]},
        {"name": "Animal", "position": [-6, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})");
    NavMeshSystem& nav = e.system<NavMeshSystem>();
    ASSERT_TRUE(nav.hasMesh());
    const auto path = nav.pathLength(Vec3(-6, 0, 0), Vec3(6, 0, 0));
    ASSERT_TRUE(path);
    EXPECT_NEAR(*path, 12.0f, 0.5f);
    EXPECT_FALSE(
        physics::raycast(e, Vec3(0, 5, 0), Vec3(0, -1, 0), 10, physics::kAllLayers, physics::QueryTriggers::Ignore));
}

// A 20 × 20 hill of 4 × 4 samples at (-10, 0, -10), as the given component type with the given extra fields.
std::string hillScene(const std::string& type, const std::string& extra) {
    return R"({"name": "Hill", "objects": [
        {"name": "Ground", "position": [-10, 0, -10], "components": [
            {"type": ")" +
           type + R"(", "fields": {"columns": 4, "rows": 4, "size": [20, 20], "navMeshArea": "Walkable", )" + extra +
           R"("heights": [0, 0.2, 0.4, 0.3,  0.1, 0.5, 0.8, 0.4,  0, 0.6, 1, 0.5,  0, 0.1, 0.2, 0.1]}}]},
        {"name": "Animal", "position": [-6, 0.5, 0], "components": [{"type": "NavMeshAgent"}]}]})";
}

TEST_F(Navigation, ATerrainSourceBuildsTheMeshOfTheSameTriggerTerrainWithoutBeingAPhysicsObject) {
    Engine withCollider;
    load(withCollider, hillScene("TerrainCollider", R"("isTrigger": true, )").c_str());
    Engine withTerrain;
    load(withTerrain, hillScene("NavMeshTerrain", "").c_str());
    const NavMeshInput a = withCollider.system<NavMeshSystem>().collectInput();
    const NavMeshInput b = withTerrain.system<NavMeshSystem>().collectInput();
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.triangles, b.triangles);
    EXPECT_EQ(a.areas, b.areas);
    NavMeshSystem& nav = withTerrain.system<NavMeshSystem>();
    EXPECT_EQ(nav.lastBuild().key, withCollider.system<NavMeshSystem>().lastBuild().key);
    EXPECT_TRUE(nav.pathLength(Vec3(-6, 0.5f, 0), Vec3(6, 0.5f, 0)));

    // Nothing of it is in the physics world: no collider, no hit even for a query that takes every layer and trigger.
    EXPECT_TRUE(withTerrain.system<physics::PhysicsWorld>().colliders().empty());
    EXPECT_FALSE(physics::raycast(withTerrain, Vec3(0, 5, 0), Vec3(0, -1, 0), 10, physics::kAllLayers,
                                  physics::QueryTriggers::Collide));
}

TEST_F(Navigation, ATerrainSourceLeavingOrChangingItsAreaRebuildsTheMesh) {
    Engine e;
    load(e, hillScene("NavMeshTerrain", "").c_str());
    NavMeshSystem& nav = e.system<NavMeshSystem>();
    NavMeshTerrain& terrain = *e.find("Ground")->getComponent<NavMeshTerrain>();
    ASSERT_TRUE(nav.hasMesh());
    const uint64_t key = nav.lastBuild().key;

    terrain.setEnabled(false);
    e.frame(1.0f / 60);
    EXPECT_FALSE(nav.hasMesh());
    terrain.setEnabled(true);
    e.frame(1.0f / 60);
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_EQ(nav.lastBuild().key, key);

    terrain.navMeshArea = physics::NavMeshArea::NotWalkable;
    e.frame(1.0f / 60);
    EXPECT_FALSE(nav.hasMesh());
    EXPECT_NE(nav.lastBuild().key, key);
    const int builds = nav.buildCount() + nav.cacheLoadCount();
    e.frame(1.0f / 60);
    EXPECT_EQ(nav.buildCount() + nav.cacheLoadCount(), builds) << "an unchanged terrain is not built again";

    // A grid that cannot make a surface is refused by the loader.
    Engine bad;
    const Status s = bad.loadSceneText(
        R"({"name": "Bad", "objects": [{"name": "Ground", "components": [
            {"type": "NavMeshTerrain", "fields": {"columns": 2, "rows": 2, "size": [1, 1], "heights": [0, 0, 0]}}]}]})",
        "bad.json");
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.error.find("NavMeshTerrain needs"), std::string::npos) << s.error;
}

// An agent's size bounds the boxes its placement searches, so a size no agent can have is refused.
TEST_F(Navigation, AnAgentSizeBeyondAnyCreatureIsRefusedByTheLoader) {
    for (const char* fields : {R"("radius": 2147483647)", R"("height": 1e9)", R"("radius": -1)"}) {
        SCOPED_TRACE(fields);
        Engine e;
        const std::string scene = R"({"name": "Big", "objects": [{"name": "Animal", "components": [
            {"type": "NavMeshAgent", "fields": {)" +
                                  std::string(fields) + "}}]}]}";
        const Status s = e.loadSceneText(scene, "big.json");
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.error.find("big.json: object 'Animal' component 'NavMeshAgent' field '"), std::string::npos)
            << s.error;
        EXPECT_NE(s.error.find("must be from 0 to 100"), std::string::npos) << s.error;
    }
    Engine e;
    load(e, R"({"name": "Small", "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [20, 1, 20], "navMeshArea": "Walkable"}}]},
        {"name": "Animal", "components": [{"type": "NavMeshAgent", "fields": {"radius": 0, "height": 100}}]}]})");
    EXPECT_TRUE(agent(e).isOnNavMesh());
}

TEST_F(Navigation, SecondLoadOfAnUnchangedSceneUsesTheCache) {
    {
        Engine e;
        load(e);
        EXPECT_EQ(e.system<NavMeshSystem>().buildCount(), 1);
        EXPECT_FALSE(e.system<NavMeshSystem>().lastBuild().fromCache);
    }
    uint64_t key = 0;
    {
        Engine e;
        load(e);
        NavMeshSystem& nav = e.system<NavMeshSystem>();
        EXPECT_EQ(nav.buildCount(), 0);
        EXPECT_EQ(nav.cacheLoadCount(), 1);
        EXPECT_TRUE(nav.lastBuild().fromCache);
        EXPECT_TRUE(nav.pathLength(Vec3(-6, 0, 0), Vec3(6, 0, 0)));
        key = nav.lastBuild().key;
        // Moving the wall changes the input: a new build.
        e.find("Wall")->getComponent<physics::BoxCollider>()->setEnabled(false);
        e.frame(1.0f / 60);
        EXPECT_EQ(nav.buildCount(), 1);
        EXPECT_NE(nav.lastBuild().key, key);
    }
    // A damaged cache file is a miss, never a crash.
    const auto file = NavMeshCache(m_cache).fileFor(key);
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(64);
        f.write("garbage!", 8);
    }
    Engine e;
    load(e);
    EXPECT_EQ(e.system<NavMeshSystem>().buildCount(), 1);
    EXPECT_TRUE(e.system<NavMeshSystem>().hasMesh());
}

TEST(NavMeshBuilder, RejectsBadInputAndSettings) {
    NavMeshInput input;
    input.vertices = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    input.triangles = {0, 1, 5};
    input.areas = {kAreaWalkable};
    NavMeshData out;
    std::string error;
    EXPECT_FALSE(buildNavMesh(input, NavMeshSettings(), out, error));
    EXPECT_NE(error.find("vertex"), std::string::npos);
    input.triangles = {0, 2, 1};
    NavMeshSettings bad;
    bad.cellSize = 0;
    EXPECT_FALSE(buildNavMesh(input, bad, out, error));
    EXPECT_TRUE(buildNavMesh(input, NavMeshSettings(), out, error)) << error;
}

TEST(NavMeshBuilder, EachPolygonListsItsLargestDetailTrianglesFirstAndKeepsThemWhole) {
    // Rolling ground, so that polygons get detail triangles of many sizes.
    NavMeshInput input;
    const int n = 40;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float fx = static_cast<float>(x) * 0.5f - 10, fz = static_cast<float>(z) * 0.5f - 10;
            input.vertices.insert(input.vertices.end(), {fx, 0.4f * std::sin(fx * 0.7f) * std::cos(fz * 0.5f), fz});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const int i = z * (n + 1) + x;
            input.triangles.insert(input.triangles.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
            input.areas.insert(input.areas.end(), {kAreaWalkable, kAreaWalkable});
        }
    NavMeshData data;
    std::string error;
    ASSERT_TRUE(buildNavMesh(input, NavMeshSettings(), data, error)) << error;
    const NavMeshPtr mesh = createNavMesh(data, error);
    ASSERT_TRUE(mesh) << error;
    std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 64)));
    const auto area = [](const float* a, const float* b, const float* c) {
        return std::abs((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2])) / 2;
    };
    int polygons = 0, varied = 0; // the latter with detail triangles of more than one size
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh).getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p, ++polygons) {
            const dtPoly& poly = tile->polys[p];
            const dtPolyDetail& detail = tile->detailMeshes[p];
            const auto vertex = [&](unsigned char k) {
                return k < poly.vertCount ? &tile->verts[poly.verts[k] * 3]
                                          : &tile->detailVerts[(detail.vertBase + k - poly.vertCount) * 3];
            };
            float polygonArea = 0, trianglesArea = 0, previous = 1e9f;
            for (int k = 2; k < poly.vertCount; ++k)
                polygonArea += area(&tile->verts[poly.verts[0] * 3], &tile->verts[poly.verts[k - 1] * 3],
                                    &tile->verts[poly.verts[k] * 3]);
            for (unsigned int k = 0; k < detail.triCount; ++k) {
                const unsigned char* tri = &tile->detailTris[(detail.triBase + k) * 4];
                const float* a = vertex(tri[0]);
                const float* b = vertex(tri[1]);
                const float* c = vertex(tri[2]);
                const float size = area(a, b, c);
                EXPECT_LE(size, previous) << "polygon " << p << ", triangle " << k;
                previous = size;
                trianglesArea += size;
                // Inside one triangle only, a point's height is that triangle's, whatever the order.
                const float centre[3] = {(a[0] + b[0] + c[0]) / 3, 0, (a[2] + b[2] + c[2]) / 3};
                float height = 0;
                const dtPolyRef ref = mesh->getPolyRefBase(tile) | static_cast<dtPolyRef>(p);
                ASSERT_TRUE(dtStatusSucceed(query->getPolyHeight(ref, centre, &height)));
                EXPECT_NEAR(height, (a[1] + b[1] + c[1]) / 3, 1e-4f);
            }
            EXPECT_NEAR(trianglesArea, polygonArea, 1e-3f * polygonArea) << "polygon " << p;
            varied += detail.triCount > 1 && previous < trianglesArea / static_cast<float>(detail.triCount) * 0.9f;
        }
    }
    EXPECT_GT(polygons, 4);
    EXPECT_GT(varied, polygons / 4) << "too few polygons with detail triangles of several sizes to tell an order";
}

} // namespace
