/*
 * Drives the player's controller with scripted axes and button presses and checks the resulting
 * velocity, position, camera, sounds and animator flags. Tests build a place, either open water or
 * a floor at a given height, load it, often let the body settle for some frames, then hold an axis
 * and step on. An axis keeps its value until it is set again, whereas a jump press is stored by a
 * frame's update and used by a later physics step. Height decides between two sets of rules: on
 * land, speed builds up under gravity and steps and landings sound, while in water the speed is
 * worked out afresh each step. A frame is 0.02 seconds here, so 50 frames make one second.
 */
#include "controller_fixture.h"

#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"

#include <cmath>

namespace controller_test {
namespace {

using ScriptButton = input::InputSystem::ScriptButton;

TEST_F(ControllerTest, MinusZeroPointSixIsLandAndMinusZeroPointSixOneIsWater) {
    ASSERT_TRUE(load(openWater()));
    for (const auto& [y, water] : {std::pair{-0.6f, false}, std::pair{-0.61f, true}}) {
        SCOPED_TRACE(y);
        player().setPosition(Vec3(0, y, 0));
        // 0.5 stands for a multiplier that has already faded in the water. The query on the next
        // line also writes this field: on land it puts 2 back, in water it leaves the value alone.
        fpc().m_GravityMultiplier = 0.5f;
        EXPECT_EQ(fpc().IsInWater(), water);
        EXPECT_EQ(fpc().m_GravityMultiplier, water ? 0.5f : 2.0f); // land restores the scene's value
    }
}

TEST_F(ControllerTest, ASceneFileWithoutItsCharacterControllerIsRefused) {
    std::string scene = controllerScene(onFloor());
    const size_t body = scene.find(R"({"type": "CharacterController")");
    ASSERT_NE(body, std::string::npos);
    // Cuts from the component's opening brace through its closing "}},". Taking the comma as well
    // keeps the remaining list valid JSON, so the load fails for the missing component and not for
    // its syntax.
    scene.erase(body, scene.find("}},", body) + 3 - body);
    testing_support::TestWorld w;
    const Status s = w.engine().loadSceneText(scene, "scene.json");
    EXPECT_EQ(s.error, "scene.json: object 'Player' component 'FirstPersonController': needs a CharacterController on "
                       "its object");
}

TEST_F(ControllerTest, SinkingSpeedIsOneStepOfGravityThatShrinksByTwoAndAHalfPercentEachStep) {
    ASSERT_TRUE(load(openWater()));
    ASSERT_TRUE(fpc().m_IsDiving);
    const float g = 9.81f, dt = kDt;
    float multiplier = fpc().m_GravityMultiplier;
    for (int step = 0; step < 50; ++step) {
        frames(1);
        multiplier *= 0.975f;
        // The speed does not add up from step to step; it is one step's worth of the current
        // multiplier. From 2, the first step gives 9.81 × 1.95 × 0.02, about 0.38 downwards.
        ASSERT_NEAR(body().velocity().y, -g * multiplier * dt, 1e-4) << step;
        EXPECT_NEAR(glm::length(Vec2(body().velocity().x, body().velocity().z)), 0, 1e-5);
    }
    // Fifty steps leave 0.975 to the 50th power, about 0.28 of the starting multiplier.
    EXPECT_NEAR(fpc().m_GravityMultiplier / 2, 0.28f, 0.01f); // after one second
    // Back at the surface the scene's gravity returns at once.
    player().setPosition(Vec3(0, 5, 0));
    frames(1);
    EXPECT_EQ(fpc().m_GravityMultiplier, 2);
}

TEST_F(ControllerTest, LookingStraightDownAndPushingForwardDivesOnlyInTheWater) {
    struct Case {
        const char* name;
        Place place;
        Vec3 expected; // velocity with "Vertical" held at 1
    };
    // Both cases look straight down. In water the push follows the view, so all 5 units go
    // downwards; on land it is laid flat along the ground and stays a normal walk.
    const Case cases[] = {
        {"water", openWater(90), Vec3(0, -5, 0)},
        {"land", onFloor(0, 1, 90), Vec3(0, 0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(load(c.place));
        frames(25); // settle on the floor, and let the water's gravity fade
        input().setScriptAxis("Vertical", 1.0f);
        frames(25);
        const Vec3 v = body().velocity();
        EXPECT_NEAR(v.x, c.expected.x, 0.05f);
        // After these 50 frames the multiplier is near 0.56, so gravity adds only about 0.11, well
        // inside the tolerance.
        EXPECT_NEAR(v.y, c.expected.y, 0.3f); // in the water, plus one step of fading gravity
        EXPECT_NEAR(v.z, c.expected.z, 0.05f);
    }
}

TEST_F(ControllerTest, ASwimmerIsHeldOverTheTerrainsButSwimsOnWithoutAny) {
    // A flat 20 × 20 terrain centred under the swimmer, far below it.
    const std::string ground = R"({"name": "Ground", "position": [-10, -40, -10], "components": [
        {"type": "TerrainCollider", "fields": {"columns": 2, "rows": 2, "size": [20, 20], "heights": [0, 0, 0, 0]}}]},)";
    struct Case {
        const char* axis;
        float value;
        Vec3 direction;
    };
    const Case cases[] = {
        {"Vertical", 1, Vec3(0, 0, 1)},
        {"Vertical", -1, Vec3(0, 0, -1)},
        {"Horizontal", 1, Vec3(1, 0, 0)},
        {"Horizontal", -1, Vec3(-1, 0, 0)},
    };
    // The scene is loaded anew for each direction, so every swim starts from the centre. The
    // terrain lies 40 units down, so it is its outline that holds the swimmer and not contact with
    // it.
    for (bool terrain : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(terrain ? "terrain, " : "none, ") + c.axis + (c.value > 0 ? "+" : "-"));
            Place place = openWater();
            if (terrain) place.extraObjects = ground;
            ASSERT_TRUE(load(place));
            input().setScriptAxis(c.axis, c.value);
            frames(250); // 5 s at 5 a second
            // Projecting on the direction of the push gives a positive distance in all four cases,
            // so one expected value serves them all.
            const float reached = glm::dot(player().position(), c.direction);
            if (terrain)
                EXPECT_NEAR(reached, 10 - 0.5f, 1e-3); // the edge less the capsule's radius
            else
                EXPECT_NEAR(reached, 25, 0.3f);
        }
    }
}

TEST_F(ControllerTest, AJumpInTheWaterWhileOnTheSeaFloorGivesOneUpwardPush) {
    // The floor is at -4 and the player starts at -3, deep enough to count as water while still
    // able to stand.
    ASSERT_TRUE(load(onFloor(-4, -3)));
    frames(25);
    ASSERT_TRUE(fpc().m_IsDiving);
    ASSERT_TRUE(body().isGrounded());
    EXPECT_EQ(count("sounds/land"), 0u); // no landing under water
    pressJump();
    frames(1); // the press is read in this frame's update
    EXPECT_EQ(count("sounds/jump"), 0u);
    frames(1); // and carried out in the next physics step
    EXPECT_EQ(count("sounds/jump"), 1u);
    EXPECT_NEAR(body().velocity().y, 10, 0.2f);
    frames(1); // the water recomputes the speed each step: only gravity is left
    EXPECT_LT(body().velocity().y, 0.1f);
}

TEST_F(ControllerTest, AJumpWhileFloatingLiftsTheHeadOutButNeverLeapsOutOfTheSea) {
    ASSERT_TRUE(load(openWater()));
    // Starts afloat, so that the height gained comes from the jump and not from the way up.
    player().setPosition(Vec3(0, game::FirstPersonController::kFloatHeight, 0));
    frames(10);
    pressJump();
    float highest = player().position().y;
    for (int i = 0; i < 50; ++i) {
        frames(1);
        highest = std::max(highest, player().position().y);
    }
    // One step at the jump speed of 10 lifts the body 10 × 0.02 = 0.2 units. The push is not
    // carried into the next step, which is what keeps the rise under the 0.25 allowed below.
    EXPECT_EQ(count("sounds/jump"), 1u);
    EXPECT_GT(highest, game::FirstPersonController::kDivingHeight); // the stroke's 0.2 out of the water
    EXPECT_LT(highest, game::FirstPersonController::kDivingHeight + 0.25f);
    EXPECT_NEAR(player().position().y, game::FirstPersonController::kFloatHeight, 1e-3); // and back afloat
}

TEST_F(ControllerTest, AJumpPressedInTheAirOnLandIsCarriedOutOnTheFirstGroundedStep) {
    ASSERT_TRUE(load(onFloor(0, 4)));
    // Pressed once, high above the floor. The request has to outlive all the airborne steps and
    // must not sound before the landing.
    pressJump();
    float lowest = 10;
    int airborne = 0;
    // The cap of 200 frames, four seconds, ends the loop if the body never lands; the assertion
    // after it then reports that.
    while (!body().isGrounded() && airborne < 200) {
        EXPECT_EQ(count("sounds/jump"), 0u);
        frames(1);
        lowest = std::min(lowest, player().position().y);
        ++airborne;
    }
    ASSERT_LT(airborne, 200);
    frames(1); // the first grounded step jumps
    EXPECT_EQ(count("sounds/jump"), 1u);
    // The jump speed is 10, and a step of doubled gravity takes off only about 0.4.
    EXPECT_GT(body().velocity().y, 9);
    float highest = player().position().y;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, player().position().y);
    }
    // A speed of 10 against doubled gravity rises about 2.5 units, so 1.5 is passed clearly within
    // these 30 frames.
    EXPECT_GT(highest, lowest + 1.5f);
}

TEST_F(ControllerTest, TheFishingFreezeIgnoresLookAndMovementAndStopsAFallInTheAir) {
    ASSERT_TRUE(load(onFloor(0, 20)));
    // Ten frames of falling give the body some speed, so the freeze has to stop a motion already
    // under way.
    frames(10);
    fpc().isFishing = true;
    const Vec3 position = player().position();
    const Quat bodyTurn = player().rotation(), cameraTilt = camera().localRotation();
    input().setScriptAxis("Mouse X", 5.0f);
    input().setScriptAxis("Mouse Y", 5.0f);
    input().setScriptAxis("Vertical", 1.0f);
    pressJump();
    frames(60);
    // Compared exactly: frozen means that not even a small drift is accepted over 60 frames.
    EXPECT_EQ(player().position(), position);
    EXPECT_EQ(player().rotation(), bodyTurn);
    EXPECT_EQ(camera().localRotation(), cameraTilt);
    fpc().isFishing = false;
    // The axes are still held from before, so the look turns the body as soon as the freeze ends,
    // and the fall goes on.
    frames(5);
    EXPECT_LT(player().position().y, position.y);
    EXPECT_NE(player().rotation(), bodyTurn);
}

TEST_F(ControllerTest, TheHandsWalkWhileAnyMovementAxisIsNonZero) {
    ASSERT_TRUE(load(onFloor()));
    auto& hands = *world().object("Player/Camera/Hands").getComponent<render::Animator>();
    frames(2);
    EXPECT_FALSE(hands.getBool("isWalk"));
    for (const char* axis : {"Horizontal", "Vertical"}) {
        SCOPED_TRACE(axis);
        // A small negative value shows that any deflection counts, not just a forward or a full
        // one.
        input().setScriptAxis(axis, -0.3f);
        frames(1);
        EXPECT_TRUE(hands.getBool("isWalk"));
        input().setScriptAxis(axis, 0.0f);
        frames(1);
        EXPECT_FALSE(hands.getBool("isWalk"));
    }
}

TEST_F(ControllerTest, LookTurnsTheBodyAndTiltsTheCameraWithinTheClamp) {
    ASSERT_TRUE(load(onFloor()));
    input().setScriptAxis("Mouse X", 1.0f);
    frames(10); // 2 degrees a frame
    EXPECT_NEAR(player().eulerAngles().y, 20, 1e-3);
    EXPECT_NEAR(camera().localEulerAngles().x, 0, 1e-3);
    input().setScriptAxis("Mouse X", 0.0f);
    input().setScriptAxis("Mouse Y", 10.0f); // up: 20 degrees a frame, held at 90
    frames(10);
    EXPECT_NEAR(camera().forward().y, 1, 1e-4);
    // The ten frames asked for 200 degrees but the clamp kept 90. Five frames at 2 degrees back
    // must give 80, which shows that the excess was not stored. Looking up is a negative angle, so
    // it reads as 360 - 80.
    input().setScriptAxis("Mouse Y", -1.0f);
    frames(5);
    EXPECT_NEAR(camera().localEulerAngles().x, 360 - 80, 1e-2);
}

TEST_F(ControllerTest, FootstepsFollowTheWalkOnLandNeverRepeatAClipAndStayQuietInTheWater) {
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "water" : "land");
        ASSERT_TRUE(load(water ? openWater() : onFloor()));
        frames(10);
        input().setScriptAxis("Vertical", 1.0f);
        frames(150); // 3 s: the step cycle gains speed + walking speed = 10 a second, a step every 5
        std::vector<std::string> steps;
        // Other clips may be recorded as well, so only the footsteps are kept, in the order they
        // played.
        for (const std::string& clip : sounds())
            if (clip.find("footstep") != std::string::npos) steps.push_back(clip);
        if (water) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        // Three seconds at 10 a second make 30, and a step every 5 gives six; one more or fewer
        // depends on where the cycle starts.
        EXPECT_GE(steps.size(), 5u);
        EXPECT_LE(steps.size(), 7u);
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_NE(steps[i], steps[i - 1]) << i;
        EXPECT_NEAR(player().position().z, 5 * 3, 0.5f); // walking speed 5
    }
}

TEST_F(ControllerTest, HeadBobSwaysTheCameraWhileWalkingAndSettlesWhenStanding) {
    ASSERT_TRUE(load(onFloor()));
    frames(10);
    input().setScriptAxis("Horizontal", 1.0f);
    // The starting values lie outside any height the camera can reach, so the first sample
    // replaces them.
    float lowest = 10, highest = -10, widest = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const Vec3 p = camera().localPosition();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        widest = std::max(widest, std::abs(p.x));
    }
    EXPECT_GT(highest - lowest, 0.1f);
    // The camera rests at 0.8 and the bob may add 0.1 at most; the last term only absorbs
    // rounding.
    EXPECT_LE(highest, 0.8f + 0.1f + 1e-4f);
    EXPECT_GT(widest, 0.05f);
    EXPECT_LE(widest, 0.1f + 1e-4f);
    input().setScriptAxis("Horizontal", 0.0f);
    frames(30);
    EXPECT_NEAR(camera().localPosition().y, 0.8f, 1e-4);
}

TEST_F(ControllerTest, WalkingIntoALooseCratePushesItWhateverItsHeightAndAKinematicOneStays) {
    struct Case {
        const char* name;
        float crateHeight;
        bool kinematic;
        float radius, height; // the capsule's
    };
    // A crate's face may touch the capsule level with its lower cap's centre: still the side, not beneath.
    const Case cases[] = {
        {"1 high, shipped capsule", 1, false, 0.4f, 1.8f},
        {"1.2 high, shipped capsule", 1.2f, false, 0.4f, 1.8f},
        {"1 high, 2-unit capsule", 1, false, 0.5f, 2},
        {"kinematic", 1, true, 0.4f, 1.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string crate = R"({"name": "Crate", "position": [0, )" + std::to_string(c.crateHeight / 2) +
                                  R"(, 2], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, )" +
                                  std::to_string(c.crateHeight) + R"(, 1]}},
            {"type": "Rigidbody", "fields": {"mass": 1, "isKinematic": )" +
                                  std::string(c.kinematic ? "true" : "false") + "}}]},";
        // Half the capsule's height puts its feet exactly on the floor, whichever capsule the case
        // uses.
        Place place = onFloor(0, c.height / 2, 0, crate);
        place.radius = c.radius;
        place.height = c.height;
        ASSERT_TRUE(load(place));
        frames(10);
        const Vec3 start = world().object("Crate").transform().position();
        input().setScriptAxis("Vertical", 1.0f);
        int againstTheCrate = 0, touchedOnlyBeneath = 0;
        float closest = 1;
        for (int i = 0; i < 50; ++i) {
            frames(1);
            // The distance from the capsule's front to the crate's near face: the crate is 1 deep,
            // so its face lies 0.5 before its centre. A negative gap means the two overlap.
            const float gap =
                world().object("Crate").transform().position().z - 0.5f - player().position().z - c.radius;
            closest = std::min(closest, gap);
            if (gap > 0.05f) continue;
            ++againstTheCrate;
            // Equality, not a bit test: it counts the steps in which the floor or the crate was
            // felt from below and nothing at the side.
            if (body().collisionFlags() == physics::kCollisionBelow) ++touchedOnlyBeneath;
        }
        // The gap starts at about 1.1 and closes at 5 a second in some 11 frames, so most of the
        // 50 are spent at the crate. Without this check the zero below could pass with no contact
        // at all.
        EXPECT_GT(againstTheCrate, 20);
        EXPECT_EQ(touchedOnlyBeneath, 0) << "a step into the crate's side counted as standing on it";
        EXPECT_GT(closest, -0.005f) << "the capsule went into the crate";
        const float moved = world().object("Crate").transform().position().z - start.z;
        if (c.kinematic)
            EXPECT_NEAR(moved, 0, 1e-4);
        else
            EXPECT_GT(moved, 0.01f); // 0.1 of the controller's (blocked, so small) velocity per touch
    }
}

TEST_F(ControllerTest, SwitchingToRunningWhileMovingKicksTheFieldOfViewAndBack) {
    ASSERT_TRUE(load(onFloor()));
    auto& cam = *world().object("Player/Camera").getComponent<render::Camera>();
    input().setScriptAxis("Vertical", 1.0f);
    frames(10);
    // Walking alone leaves the view at 60; the kick comes from the change to running while moving.
    EXPECT_EQ(cam.fieldOfView, 60);
    fpc().m_IsWalking = false;
    frames(60);
    EXPECT_NEAR(cam.fieldOfView, 63, 1e-3);
    fpc().m_IsWalking = true;
    // After 20 frames the view must be between the two values, which shows that it glides back and
    // does not jump.
    frames(20);
    EXPECT_GT(cam.fieldOfView, 60);
    EXPECT_LT(cam.fieldOfView, 63);
    frames(50);
    EXPECT_NEAR(cam.fieldOfView, 60, 1e-3);
}

} // namespace
} // namespace controller_test
