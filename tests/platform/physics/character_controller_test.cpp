#include "physics_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using namespace physics_test;

// Counts controller hits on the controller's object.
class HitProbe final : public Component {
public:
    int hits = 0;
    std::set<std::string> touched;
    void onControllerColliderHit(const ControllerColliderHit& h) override {
        ++hits;
        touched.insert(h.gameObject->name());
    }
};

struct Body {
    Engine engine;
    CharacterController* cc = nullptr;
    HitProbe* probe = nullptr;
    // A 2 m capsule (radius 0.5) whose feet are at `feet`.
    void spawn(Vec3 feet) {
        GameObject& o = engine.createObject("Player");
        o.setTag("Player");
        o.transform().setPosition(feet + Vec3(0, 1, 0));
        cc = &o.addComponent<CharacterController>();
        cc->stepOffset = 0.4f;
        probe = &o.addComponent<HitProbe>();
    }
    Vec3 feet() const { return cc->transform().position() - Vec3(0, 1, 0); }
    // `seconds` of frames moving at `velocity` plus gravity, as a movement controller would.
    void walk(Vec3 velocity, float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds; t += dt) {
            engine.frame(dt);
            cc->Move((velocity + Vec3(0, -5, 0)) * dt);
        }
    }
};

TEST(CharacterController, StandsAndWalksOnFlatGroundAndTerrain) {
    for (bool terrain : {false, true}) {
        SCOPED_TRACE(terrain ? "terrain" : "floor");
        Body b;
        if (terrain)
            addTerrain(b.engine, Vec3(-20, 0, -20), 41, 40, [](float, float) { return 0.0f; });
        else
            addFloor(b.engine, 0);
        b.spawn(Vec3(0, 0.5f, 0));
        b.walk(Vec3(0), 0.5f);
        EXPECT_TRUE(b.cc->isGrounded());
        EXPECT_NEAR(b.feet().y, 0, 0.05f);
        b.walk(Vec3(3, 0, 0), 1);
        EXPECT_TRUE(b.cc->isGrounded());
        EXPECT_NEAR(b.feet().x, 3, 0.1f);
        EXPECT_NEAR(b.feet().y, 0, 0.05f);
        EXPECT_NEAR(b.cc->velocity().x, 3, 0.05f);
        EXPECT_GT(b.probe->hits, 0);
    }
}

TEST(CharacterController, ClimbsGentleSlopesAndLowStepsOnly) {
    struct Case {
        const char* name;
        float slopeDegrees; // 0: a step instead
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {
        {"30° slope", 30, 0, true},
        {"60° slope", 60, 0, false},
        {"0.3 step", 0, 0.3f, true},
        {"0.8 step", 0, 0.8f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Body b;
        addFloor(b.engine, 0);
        if (c.slopeDegrees > 0) {
            // A long ramp starting at x = 2, rising towards +x.
            GameObject& ramp = b.engine.createObject("Ramp");
            const float a = glm::radians(c.slopeDegrees);
            ramp.transform().setPosition(Vec3(2 + 5 * std::cos(a), 5 * std::sin(a) - 0.5f / std::cos(a), 0));
            ramp.transform().setEulerAngles(Vec3(0, 0, c.slopeDegrees));
            ramp.addComponent<BoxCollider>().setSize(Vec3(10, 1, 10));
        } else {
            addBox(b.engine, "Step", Vec3(5, c.stepHeight / 2, 0), Vec3(6, c.stepHeight, 10));
        }
        b.spawn(Vec3(0, 0.05f, 0));
        b.walk(Vec3(0), 0.2f);
        b.walk(Vec3(2, 0, 0), 2.5f);
        if (c.climbs) {
            EXPECT_GT(b.feet().x, 4.0f);
            EXPECT_GT(b.feet().y, c.slopeDegrees > 0 ? 1.0f : c.stepHeight - 0.05f);
            EXPECT_TRUE(b.cc->isGrounded());
        } else {
            EXPECT_LT(b.feet().x, 2.6f);
            EXPECT_LT(b.feet().y, 0.5f);
        }
    }
}

TEST(CharacterController, SlidesAlongWallsAndDoesNotTunnelAtSpeed) {
    Body b;
    addFloor(b.engine, 0);
    addBox(b.engine, "Wall", Vec3(3, 1, 0), Vec3(0.1f, 2, 40));
    b.spawn(Vec3(0, 0.05f, 0));
    b.walk(Vec3(0), 0.2f);
    b.probe->hits = 0;
    b.walk(Vec3(3, 0, 3), 2); // diagonal into the wall: keeps the z part
    EXPECT_LT(b.feet().x, 3 - 0.05f - 0.5f + 0.01f);
    EXPECT_GT(b.feet().z, 5.0f);
    EXPECT_TRUE(b.cc->collisionFlags() & kCollisionSides);
    EXPECT_EQ(b.probe->touched, (std::set<std::string>{"Floor", "Wall"}));

    Body fast;
    addFloor(fast.engine, 0);
    addBox(fast.engine, "Thin", Vec3(3, 1, 0), Vec3(0.02f, 2, 40));
    fast.spawn(Vec3(0, 0.05f, 0));
    fast.walk(Vec3(20, 0, 0), 1);
    EXPECT_LT(fast.feet().x, 3 - 0.5f);
}

TEST(CharacterController, IsPushedOutOfWhatItOverlapsAndThenMeetsWhatIsNearWhereItWasPushed) {
    Body b;
    // A crate overlapping the capsule's right side by 0.3, and a wall on the left farther than the move
    // reaches from where the capsule starts, but not from where the crate pushes it.
    addBox(b.engine, "Crate", Vec3(0.7f, 1, 0), Vec3(1, 4, 3));
    addBox(b.engine, "Wall", Vec3(-1.6f, 1, 0), Vec3(1, 4, 3));
    b.spawn(Vec3(0));
    b.cc->stepOffset = 0;
    b.engine.frame(1.0f / 60);
    b.cc->Move(Vec3(-0.4f, 0, 0));
    // Out of the crate at x = -0.3, then 0.4 further until a skin short of the wall's face at x = -1.1.
    EXPECT_NEAR(b.cc->transform().position().x, -1.1f + 0.5f + b.cc->skinWidth, 0.02f);
    EXPECT_TRUE(b.cc->collisionFlags() & kCollisionSides);
    EXPECT_EQ(b.probe->touched, (std::set<std::string>{"Wall"}));
}

TEST(CharacterController, GroundedFlagAfterAJumpAndHitsAbove) {
    Body b;
    addFloor(b.engine, 0);
    b.spawn(Vec3(0, 0.02f, 0));
    b.walk(Vec3(0), 0.1f);
    ASSERT_TRUE(b.cc->isGrounded());
    // Jump: 5 m/s up under gravity for as long as it flies.
    float vy = 5;
    bool leftGround = false;
    int frames = 0;
    const float dt = 1.0f / 60;
    do {
        b.engine.frame(dt);
        vy -= 9.81f * dt;
        b.cc->Move(Vec3(0, vy * dt, 0));
        leftGround = leftGround || !b.cc->isGrounded();
        ++frames;
    } while (!(leftGround && b.cc->isGrounded()) && frames < 200);
    EXPECT_TRUE(leftGround);
    EXPECT_TRUE(b.cc->isGrounded());
    EXPECT_LT(frames, 70);
    EXPECT_NEAR(b.feet().y, 0, 0.05f);

    // A ceiling 2.5 m up stops a jump and reports it.
    addBox(b.engine, "Ceiling", Vec3(0, 3, 0), Vec3(4, 1, 4));
    const int flags = b.cc->Move(Vec3(0, 2, 0));
    EXPECT_TRUE(flags & kCollisionAbove);
    EXPECT_LT(b.feet().y, 0.55f);
}

TEST(CharacterController, IsFoundByRaysAndTriggersAndCanBeSwitchedOff) {
    Body b;
    addFloor(b.engine, 0);
    b.spawn(Vec3(0, 0.02f, 0));
    auto hit = raycast(b.engine, Vec3(0, 1, -5), Vec3(0, 0, 1), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, b.cc);
    EXPECT_EQ(b.cc->gameObject().getComponentInParent<Collider>(), b.cc);
    b.cc->setEnabled(false);
    EXPECT_FALSE(raycast(b.engine, Vec3(0, 1, -5), Vec3(0, 0, 1), 4.5f));
    EXPECT_EQ(b.cc->Move(Vec3(1, 0, 0)), kCollisionNone);
    b.cc->setEnabled(true);

    // Walking into a water volume (a trigger) and out again: one begin, one end, and no blocking.
    class Water final : public Component {
    public:
        std::vector<std::string> log;
        void onTriggerEnter(Collider& c) override { log.push_back("enter:" + c.gameObject().tag()); }
        void onTriggerExit(Collider& c) override { log.push_back("exit:" + c.gameObject().tag()); }
    };
    BoxCollider& volume = addBox(b.engine, "Water", Vec3(3, 0.5f, 0), Vec3(2, 1, 4), 4, true);
    auto& water = volume.gameObject().addComponent<Water>();
    b.walk(Vec3(3, 0, 0), 1);
    EXPECT_NEAR(b.feet().x, 3, 0.1f);
    b.walk(Vec3(3, 0, 0), 1);
    EXPECT_EQ(water.log, (std::vector<std::string>{"enter:Player", "exit:Player"}));
}

} // namespace
