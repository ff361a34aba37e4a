#include "physics_fixture.h"
#include "platform/physics/trigger_algorithms.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace physics_test;
using platform::physics::boxGap;
using platform::physics::segmentBoxDistance;

btTransform pose(btVector3 at, btVector3 turnAxis = {0, 1, 0}, float degrees = 0) {
    return btTransform(btQuaternion(turnAxis, btRadians(degrees)), at);
}

TEST(TriggerBox, GapIsTheDistanceAlongTheSeparatingAxis) {
    struct Case {
        const char* what;
        btTransform a, b;
        float gap;
        btVector3 axis; ///< from b towards a
    };
    const btVector3 half(0.5f, 0.5f, 0.5f);
    const Case cases[] = {
        {"apart along x", pose({3, 0, 0}), pose({0, 0, 0}), 2, {1, 0, 0}},
        {"apart below", pose({0, -1.25f, 0}), pose({0, 0, 0}), 0.25f, {0, -1, 0}},
        {"overlapping", pose({0.5f, 0, 0}), pose({0, 0, 0}), -0.5f, {1, 0, 0}},
        {"one inside the other", pose({0, 0, 0}), pose({0.1f, 0, 0}), -0.9f, {-1, 0, 0}},
        {"a turned corner towards a face",
         pose({0, 0, 0}),
         pose({0.5f + 0.70711f + 0.1f, 0, 0}, {0, 1, 0}, 45),
         0.1f,
         {-1, 0, 0}},
        // Crossed edges: the separating axis is the cross of the two edges, no face's.
        {"edge across edge", pose({2, 0, 0}, {0, 0, 1}, 45), pose({0, 0, 0}, {0, 1, 0}, 45), 2 - 1.41421f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btVector3 axis;
        const float gap = boxGap(c.a, half, c.b, half, axis);
        EXPECT_NEAR(gap, c.gap, 1e-4f);
        if (c.gap > 0) {
            EXPECT_NEAR(axis.x(), c.axis.x(), 1e-4f);
            EXPECT_NEAR(axis.y(), c.axis.y(), 1e-4f);
            EXPECT_NEAR(axis.z(), c.axis.z(), 1e-4f);
        }
    }
}

TEST(TriggerRoundBox, SegmentDistanceIsToTheNearestPointOfTheBox) {
    struct Case {
        const char* what;
        btVector3 from, to;
        float distance;
        btVector3 nearest; ///< on the segment; (0, 0, 0) where many points are as near
    };
    const Case cases[] = {
        {"a point over a face", {0, 3, 0}, {0, 3, 0}, 2, {0, 3, 0}},
        {"along a face", {-5, 2, 0.5f}, {5, 2, 0.5f}, 1, {0, 0, 0}},
        {"an end nearest a corner", {3, 3, 3}, {3, 3, 5}, 3.4641f, {3, 3, 3}},
        {"along an edge", {2, 2, -5}, {2, 2, 5}, 1.41421f, {0, 0, 0}},
        {"across a corner, nearest in its middle", {4, 0, 0.5f}, {0, 4, 0.5f}, 1.41421f, {2, 2, 0.5f}},
        {"through the box", {-3, 0.5f, 0}, {3, 0.5f, 0.2f}, 0, {0, 0, 0}},
        {"ending inside", {0, 5, 0}, {0, 0.5f, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        btVector3 nearest;
        EXPECT_NEAR(segmentBoxDistance(c.from, c.to, btVector3(1, 1, 1), nearest), c.distance, 1e-4f);
        if (!c.nearest.isZero()) {
            EXPECT_NEAR(nearest.x(), c.nearest.x(), 1e-4f);
            EXPECT_NEAR(nearest.y(), c.nearest.y(), 1e-4f);
            EXPECT_NEAR(nearest.z(), c.nearest.z(), 1e-4f);
        }
    }
}

// Records the trigger hooks of the object it is on.
class Hits final : public Component {
public:
    std::vector<std::string> log;
    void onTriggerEnter(Collider& other) override { log.push_back("enter:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { log.push_back("exit:" + other.gameObject().name()); }
};

/// Lowers and raises a kinematic crate through `path` (its centre's heights over `at`, each with the
/// number of hooks heard by then), one step each, and expects one enter and one exit of `other`.
void expectEntersAndLeaves(Engine& engine, Collider& crate, const std::vector<std::pair<float, size_t>>& path, Vec3 at,
                           const std::string& other) {
    auto& hits = crate.gameObject().addComponent<Hits>();
    for (const auto& [height, entries] : path) {
        crate.transform().setPosition(at + Vec3(0, height, 0));
        steps(engine, 1);
        EXPECT_EQ(hits.log.size(), entries) << "at " << height;
    }
    EXPECT_EQ(hits.log, (std::vector<std::string>{"enter:" + other, "exit:" + other}));
}

TEST(TriggerBox, ABoxEntersAndLeavesATriggerBoxAtItsFaces) {
    Engine engine;
    addBox(engine, "Water", Vec3(0), Vec3(10, 2, 10), 0, true);
    BoxCollider& crate = addBox(engine, "Crate", Vec3(0, 3, 0), Vec3(1));
    crate.gameObject().addComponent<Rigidbody>().isKinematic = true;
    // The water's top is at 1: the crate touches it from a height of 1.5.
    expectEntersAndLeaves(engine, crate, {{1.6f, 0}, {1.45f, 1}, {0, 1}, {1.45f, 1}, {1.6f, 2}}, Vec3(0), "Water");
}

// A capsule, a sphere and a character controller, each reaching 1 below its centre.
TEST(TriggerRoundBox, RoundShapesEnterAndLeaveATriggerBoxAtItsFaces) {
    for (const char* kind : {"capsule", "sphere", "controller"}) {
        SCOPED_TRACE(kind);
        Engine engine;
        addBox(engine, "Water", Vec3(0), Vec3(10, 2, 10), 0, true);
        const std::string shape = kind;
        Collider* round = nullptr;
        if (shape == "sphere") {
            round = &addSphere(engine, "Ball", Vec3(0, 3, 0), 1);
        } else {
            GameObject& o = engine.createObject("Body");
            o.transform().setPosition(Vec3(0, 3, 0));
            if (shape == "capsule")
                round = &o.addComponent<CapsuleCollider>();
            else
                round = &o.addComponent<CharacterController>();
        }
        if (shape != "controller") round->gameObject().addComponent<Rigidbody>().isKinematic = true;
        // The water's top is at 1, and the shape turned on its side still meets it at its round face.
        round->transform().setEulerAngles(Vec3(shape == "capsule" ? 90.0f : 0.0f, 0, 0));
        const float reach = shape == "capsule" ? 0.5f : 1.0f;
        expectEntersAndLeaves(
            engine, *round,
            {{1 + reach + 0.1f, 0}, {1 + reach - 0.05f, 1}, {0, 1}, {1 + reach - 0.05f, 1}, {1 + reach + 0.1f, 2}},
            Vec3(3.5f, 0, 0), "Water");
    }
}

// A box turned 45° about z over ground rising at 45° towards +x: a face lies along the slope, at
// h / √2 - 0.5 from it, while the box's bounds reach the ground from h < 1.414. Once in, the box stays
// in within Bullet's breaking distance.
TEST(TriggerBox, ABoxOverATerrainEntersAtItsFaceAndLeavesBeyondTheBreakingDistance) {
    for (const bool triggerIsTheTerrain : {false, true}) {
        SCOPED_TRACE(triggerIsTheTerrain ? "trigger terrain" : "trigger box");
        Engine engine;
        TerrainCollider& land = addTerrain(engine, Vec3(-10, -10, -10), 9, 20, [](float x, float) { return x; });
        land.setTrigger(triggerIsTheTerrain);
        BoxCollider& crate = addBox(engine, "Crate", Vec3(0, 3, 0), Vec3(1), 0, !triggerIsTheTerrain);
        crate.gameObject().addComponent<Rigidbody>().isKinematic = true;
        crate.transform().setEulerAngles(Vec3(0, 0, 45));
        expectEntersAndLeaves(engine, crate, {{1.2f, 0}, {0.7075f, 1}, {0.3f, 1}, {0.72f, 1}, {0.8f, 2}},
                              Vec3(0, 0, 0.2f), "Terrain");
    }
}

} // namespace
