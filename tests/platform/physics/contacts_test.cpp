/*
 * Checks which contact hooks game objects receive as colliders meet, part, change layer or
 * disappear. Most tests place a kinematic ball in a trigger zone, run steps and compare the text
 * log that a probe component wrote from its hooks. Moving a transform records nothing by itself:
 * hooks are expected only after steps have run, so each test steps before reading a log. Pointers
 * to colliders and probes don't own them and end with their objects, so tests that destroy a probe
 * have it write to a log outside it.
 */
#include "physics_fixture.h"

#include "platform/core/descriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace physics_test;

using Log = std::vector<std::string>;

// Records every contact hook as "enter:Other", "exit:Other", "collide:Other" into a log that
// outlives the probe.
class ContactProbe final : public Component {
public:
    Log own;
    // Defaults to the probe's own log. A test that destroys the probe points this at a local log
    // instead; `log` still refers to `own` and then stays empty.
    Log* sink = &own;
    Log& log = own;
    bool destroyOtherOnEnter = false;
    bool destroySelfOnEnter = false;
    void onTriggerEnter(Collider& other) override {
        // Written before either destroy, while `other` still exists to give its name.
        sink->push_back("enter:" + other.gameObject().name());
        if (destroyOtherOnEnter) engine().destroyImmediate(other.gameObject());
        // Kept last: this call may end the probe's own life, so no member is touched after it.
        if (destroySelfOnEnter) engine().destroyImmediate(gameObject());
    }
    void onTriggerExit(Collider& other) override { sink->push_back("exit:" + other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        sink->push_back("collide:" + c.gameObject->name());
        lastNormal = c.normal;
    }
    // Holds the normal of the latest collision only, and zero before the first. It points from the
    // other object towards this one: a ball on the ground gets +y, the ground gets -y.
    Vec3 lastNormal{0};
};

// The engine owns everything here. The zone spans -1 to 1 and the ball's near side starts at x
// 4.5, so no contact exists until a test moves one of them.
struct Scene {
    Engine engine;
    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
    ContactProbe* zoneProbe = nullptr;
    ContactProbe* ballProbe = nullptr;
    // A trigger zone and a kinematic ball outside it.
    Scene() {
        zone = &addBox(engine, "Zone", Vec3(0), Vec3(2), 0, true);
        zoneProbe = &zone->gameObject().addComponent<ContactProbe>();
        ball = &addSphere(engine, "Ball", Vec3(5, 0, 0), 0.5f);
        // Kinematic, so gravity leaves the ball where moveBall puts it.
        ball->gameObject().addComponent<Rigidbody>().isKinematic = true;
        ballProbe = &ball->gameObject().addComponent<ContactProbe>();
    }
    void moveBall(Vec3 p) { ball->transform().setPosition(p); }
};

TEST(Contacts, LayersThatIgnoreEachOtherMeetNothingButQueriesStillFindThem) {
    Scene s;
    s.zone->gameObject().setLayer(4);
    PhysicsWorld& world = s.engine.system<PhysicsWorld>();
    s.moveBall(Vec3(0));
    steps(s.engine, 2);
    EXPECT_EQ(s.ballProbe->log, (Log{"enter:Zone"}));
    // The pair is given as (4, 0) here, asked as (0, 4) below and restored as (0, 4), so the order
    // of the layers must not matter.
    world.ignoreLayerCollision(4, 0);
    EXPECT_FALSE(world.layersCollide(0, 4));
    EXPECT_TRUE(world.layersCollide(4, 4));
    steps(s.engine, 2);
    EXPECT_EQ(s.ballProbe->log, (Log{"enter:Zone", "exit:Zone"})) << "the contact they had ends";
    // The move gives the pair a reason to be tested again, which must still bring no new enter.
    s.moveBall(Vec3(0.3f, 0, 0));
    steps(s.engine, 2);
    EXPECT_EQ(s.ballProbe->log.size(), 2u) << "moving inside while ignored";
    // The mask lets through layer 4 alone. The ray at x -0.5 also passes clear of the ball, which
    // now spans -0.2 to 0.8.
    EXPECT_TRUE(raycast(s.engine, Vec3(-0.5f, 5, 0), Vec3(0, -1, 0), 10, 1 << 4)) << "queries still find the zone";
    world.ignoreLayerCollision(0, 4, false);
    steps(s.engine, 2);
    EXPECT_EQ(s.ballProbe->log, (Log{"enter:Zone", "exit:Zone", "enter:Zone"}));
}

TEST(Contacts, SceneSettingsMakeLayersQueryOnlyAndRefuseLayersThatDoNotExist) {
    // Must come before loading, since the scene text names its component types.
    registerTypes();
    auto scene = [](const char* layers) {
        return std::string(R"({"objects": [{"name": "Physics", "components": [)"
                           R"({"type": "ScenePhysicsSettings", "fields": {"queryOnlyLayers": )") +
               layers + "}}]}]}";
    };
    Engine e;
    ASSERT_TRUE(e.loadSceneText(scene("[4, 9]"), "good.json").ok());
    const PhysicsWorld& world = e.system<PhysicsWorld>();
    // A query-only layer doesn't meet itself either, hence (4, 4) is false, unlike after ignoring
    // the single pair 4 and 0. The first entry fixes the tuple type for the rest.
    for (const auto& [a, b, meet] : {std::tuple{4, 0, false}, {0, 9, false}, {4, 4, false}, {0, 5, true}})
        EXPECT_EQ(world.layersCollide(a, b), meet) << a << " and " << b;
    Engine other;
    // A second engine, so the settings loaded above can't affect the result. The valid 4 stands
    // before the invalid 40 to show that nothing is applied from a list that fails partway.
    const Status st = other.loadSceneText(scene("[4, 40]"), "bad.json");
    EXPECT_EQ(st.error, "bad.json: object 'Physics' component 'ScenePhysicsSettings': queryOnlyLayers holds 40: "
                        "layers are 0 to 31");
    EXPECT_TRUE(other.system<PhysicsWorld>().layersCollide(4, 0)) << "a scene that fails to load changes nothing";
}

TEST(Contacts, TriggerEnterAndExitOncePerPairOnBothObjects) {
    Scene s;
    steps(s.engine, 2);
    s.moveBall(Vec3(0));
    steps(s.engine, 5);
    s.moveBall(Vec3(0.3f, 0, 0)); // moving inside: no new enter
    steps(s.engine, 3);
    EXPECT_EQ(s.zoneProbe->log, (Log{"enter:Ball"}));
    EXPECT_EQ(s.ballProbe->log, (Log{"enter:Zone"}));
    s.moveBall(Vec3(5, 0, 0));
    steps(s.engine, 3);
    EXPECT_EQ(s.zoneProbe->log, (Log{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(s.ballProbe->log, (Log{"enter:Zone", "exit:Zone"}));
}

TEST(Contacts, EndIsDeliveredWhenAColliderInContactGoesAway) {
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, so each case works only on
        // the Scene passed in.
        void (*remove)(Scene&);
        Log zoneExpect;
    };
    const Case cases[] = {
        {"disabled", [](Scene& s) { s.ball->setEnabled(false); }, Log{"enter:Ball", "exit:Ball"}},
        {"deactivated", [](Scene& s) { s.ball->gameObject().setActive(false); }, Log{"enter:Ball", "exit:Ball"}},
        {"destroyed", [](Scene& s) { s.engine.destroy(s.ball->gameObject()); }, Log{"enter:Ball", "exit:Ball"}},
        {"destroyed at once", [](Scene& s) { s.engine.destroyImmediate(s.ball->gameObject()); },
         Log{"enter:Ball", "exit:Ball"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.moveBall(Vec3(0));
        steps(s.engine, 2);
        c.remove(s);
        steps(s.engine, 3);
        // Only the zone's log is read, because the ball's probe may have gone with its object. The
        // exit must come once, however many steps follow.
        EXPECT_EQ(s.zoneProbe->log, c.zoneExpect);
    }
}

// A pair whose objects both stand still is not tested again: its contact must last, and the first
// step after either side moves must see the change, also while their bounds still overlap.
TEST(Contacts, RestingPairsKeepTheirContactUntilEitherSideMoves) {
    struct Case {
        const char* name;
        bool overTerrain; ///< the ball rests on a sloping trigger terrain, else inside the trigger zone
        bool moveTheBall; ///< else the other side is moved by game code
    };
    const Case cases[] = {
        {"zone, ball moves", false, true},
        {"zone, zone moves", false, false},
        {"terrain, ball moves", true, true},
        {"terrain, terrain moves", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Collider* other = s.zone;
        // Both moves part the shapes while their bounds still overlap. With the ball at (1.4, 1.4)
        // its bounds start at 0.9, inside the zone's 1, yet the corner (1, 1) is about 0.57 from
        // its centre, beyond the radius 0.5. Moving the zone instead gives the mirrored case.
        Vec3 rest(0), ballAway(1.4f, 1.4f, 0), otherAway(-1.4f, -1.4f, 0);
        if (c.overTerrain) {
            // No step has run yet, so the ball's log holds nothing about the zone. From here on
            // s.zone and s.zoneProbe must not be used.
            s.engine.destroyImmediate(s.zone->gameObject());
            // Rises by 0.5 a unit northwards: 5 under the ball, its bounds 0 to 10 high.
            TerrainCollider& land =
                addTerrain(s.engine, Vec3(-10, 0, -10), 9, 20, [](float, float z) { return z * 0.5f; });
            land.setTrigger(true);
            other = &land;
            // The centre is 0.2 above the surface, less than the radius, so they touch. At 7 the
            // ball is clear, yet still within the terrain's height of 0 to 10. Lowering the
            // terrain by 3 puts the surface at 2 and its bounds at -3 to 7, which still overlap
            // the ball's.
            rest = Vec3(0, 5.2f, 0);
            ballAway = Vec3(0, 7, 0);
            otherAway = Vec3(-10, -3, -10);
        }
        const Vec3 otherHome = other->transform().position();
        s.moveBall(rest);
        // Long enough at rest for the pair to be skipped many times. The log must still hold the
        // single enter.
        steps(s.engine, 60);
        const Log entered{"enter:" + other->gameObject().name()};
        EXPECT_EQ(s.ballProbe->log, entered);
        if (c.moveTheBall)
            s.moveBall(ballAway);
        else
            other->transform().setPosition(otherAway);
        // Exactly one step, so a change noticed a step late fails. The second entry is the exit,
        // and the third, after moving back, a new enter.
        steps(s.engine, 1);
        EXPECT_EQ(s.ballProbe->log.size(), 2u);
        if (c.moveTheBall)
            s.moveBall(rest);
        else
            other->transform().setPosition(otherHome);
        steps(s.engine, 1);
        EXPECT_EQ(s.ballProbe->log.size(), 3u);
    }
}

TEST(Contacts, DisablingForOneQueryBetweenStepsDoesNotEndTheContact) {
    Scene s;
    s.moveBall(Vec3(0));
    steps(s.engine, 2);
    for (int i = 0; i < 5; ++i) {
        // The raycast sees the world without the ball, but the ball is back before the step.
        // Contacts must be judged by the state at the step, or each round would log an exit and an
        // enter.
        s.ball->setEnabled(false);
        (void)raycast(s.engine, Vec3(0, 5, 0), Vec3(0, -1, 0), 10);
        s.ball->setEnabled(true);
        steps(s.engine, 1);
    }
    EXPECT_EQ(s.zoneProbe->log, (Log{"enter:Ball"}));
}

TEST(Contacts, CallbackMayDestroyTheOtherObjectOrItself) {
    {
        Scene s;
        Log zone, ball;
        // The logs are locals because the probes' own logs would go with the destroyed objects.
        s.zoneProbe->sink = &zone;
        s.ballProbe->sink = &ball;
        s.zoneProbe->destroyOtherOnEnter = true;
        s.moveBall(Vec3(0));
        steps(s.engine, 3);
        // The ball went during the zone's enter: it gets no enter of its own, the zone gets one exit.
        EXPECT_EQ(zone, (Log{"enter:Ball", "exit:Ball"}));
        EXPECT_EQ(ball, Log{});
        EXPECT_EQ(s.engine.find("Ball"), nullptr);
    }
    {
        Scene s;
        Log zone, ball, other;
        s.zoneProbe->sink = &zone;
        s.ballProbe->sink = &ball;
        s.zoneProbe->destroySelfOnEnter = true;
        // A second ball entering in the same step: its pair ends with the zone before its enter.
        SphereCollider& second = addSphere(s.engine, "Other", Vec3(0, 0.5f, 0), 0.3f);
        second.gameObject().addComponent<Rigidbody>().isKinematic = true;
        second.gameObject().addComponent<ContactProbe>().sink = &other;
        s.moveBall(Vec3(0));
        steps(s.engine, 3);
        // The zone gets no exit for its own end, and neither ball hears of it. The two balls
        // overlap as well, 0.5 apart with radii 0.5 and 0.3, but both are kinematic and log no
        // collision.
        EXPECT_EQ(zone, (Log{"enter:Ball"}));
        EXPECT_EQ(ball, Log{});
        EXPECT_EQ(other, Log{});
        EXPECT_EQ(s.engine.find("Zone"), nullptr);
    }
}

TEST(Contacts, ReloadingTheSceneWhileInContactIsSafe) {
    registerTypes();
    const char* scene = R"({"name": "S", "objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}}]},
        {"name": "Ball", "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"name": "Crate", "position": [5, 0.6, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]}]})";
    Engine e;
    // Each load after the first replaces a scene whose contacts are still live. Contacts left over
    // would raise the count above 2.
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(e.loadSceneText(scene, "contacts").ok());
        steps(e, 10);
        EXPECT_EQ(e.system<PhysicsWorld>().contactCount(), 2u); // ball in zone, crate on floor
    }
}

TEST(Contacts, FallingBodyGetsOneCollisionEnterWithTheGround) {
    Engine e;
    BoxCollider& ground = addFloor(e, 0);
    auto& groundProbe = ground.gameObject().addComponent<ContactProbe>();
    SphereCollider& ball = addSphere(e, "Ball", Vec3(0, 2, 0), 0.5f);
    ball.gameObject().addComponent<Rigidbody>();
    auto& probe = ball.gameObject().addComponent<ContactProbe>();
    // Enough steps to fall and settle. Staying on the ground must not log further enters on either
    // side.
    steps(e, 150);
    EXPECT_EQ(probe.log, (Log{"collide:Floor"}));
    EXPECT_EQ(groundProbe.log, (Log{"collide:Ball"}));
    EXPECT_NEAR(probe.lastNormal.y, 1, 1e-3f);
    EXPECT_NEAR(groundProbe.lastNormal.y, -1, 1e-3f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
}

TEST(Contacts, FlippingTheTriggerFlagLetsABodyThrough) {
    Engine e;
    BoxCollider& door = addBox(e, "Door", Vec3(0, 0, 0), Vec3(4, 0.2f, 4));
    SphereCollider& ball = addSphere(e, "Ball", Vec3(0, 1, 0), 0.25f);
    ball.gameObject().addComponent<Rigidbody>();
    steps(e, 60);
    // The door's top is at 0.1, so a ball held by it rests near 0.35.
    EXPECT_GT(ball.transform().position().y, 0.2f);
    // Only the door is changed. The resting ball must lose its support and fall without being
    // touched itself.
    door.setTrigger(true);
    steps(e, 60);
    EXPECT_LT(ball.transform().position().y, -1.0f);
}

} // namespace
