/*
 * Drives a trigger volume with two balls and checks which contacts make the vitals run their
 * surfacing or diving actions. The ball tagged "Player" makes the contact, while the height of the
 * separate "Player" object decides between the two kinds of action. The fog's end distance and the
 * count of underwater sounds show which actions ran.
 */
#include "survival/water_system.h"

#include "platform/core/engine.h"
#include "platform/physics/primitive_colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_settings.h"
#include "vitals_fixture.h"

namespace vitals_test {
namespace {

// The vitals scene plus a water volume and two kinematic balls, one of them the player's.
class WaterSystemTest : public VitalsTest {
protected:
    void SetUp() override {
        VitalsTest::SetUp();
        // The box spans 2 units each way from (0, 0, 20), so the player object near the origin
        // stays outside it.
        GameObject& water = engine().createObject("Water");
        water.transform().setPosition(Vec3(0, 0, 20));
        auto& box = water.addComponent<physics::BoxCollider>();
        box.setSize(Vec3(4));
        box.setTrigger(true);
        water.addComponent<game::WaterSystem>();
        ball("Swimmer", "Player");
        ball("Crate", "Box");
        frames(1);
    }
    void ball(const char* name, const char* tag) {
        GameObject& o = engine().createObject(name);
        o.setTag(tag);
        // At x = 10 with radius 0.5 the ball reaches down to x = 9.5, well clear of the box's edge
        // at x = 2.
        o.transform().setPosition(Vec3(10, 0, 20));
        o.addComponent<physics::SphereCollider>().setRadius(0.5f);
        // Kinematic, so that only moveTo() moves the ball and gravity does not.
        o.addComponent<physics::Rigidbody>().isKinematic = true;
    }
    void moveTo(const char* name, Vec3 p) {
        world.object(name).transform().setPosition(p);
        // The contact has to be noticed and acted on before the caller checks anything.
        frames(2);
    }
};

TEST_F(WaterSystemTest, APlayerContactBeginningAboveTheDivingDepthRunsTheSurfacingActions) {
    auto& fog = engine().system<render::RenderSettings>();
    fog.fogEndDistance = 123; // a value only the surfacing or diving actions would change
    moveTo("Crate", Vec3(0, 0, 20));
    EXPECT_EQ(fog.fogEndDistance, 123); // not tagged "Player"
    moveTo("Swimmer", Vec3(0, 0, 20));
    EXPECT_EQ(fog.fogEndDistance, 500);
    EXPECT_FALSE(vitals().inWater); // the depth test cleared it again
}

TEST_F(WaterSystemTest, APlayerContactEndingBelowTheDivingDepthRunsTheDivingActionsAgain) {
    auto& fog = engine().system<render::RenderSettings>();
    setDepth(-5);
    frames(1);
    EXPECT_EQ(playsOf("Canvas/Vitals/Underwater"), 1u);
    moveTo("Swimmer", Vec3(0, 0, 20));
    ASSERT_TRUE(vitals().inWater);
    // Wipes the value left by the first dive; otherwise the 30 expected below could be left over
    // from it.
    fog.fogEndDistance = 123;
    moveTo("Swimmer", Vec3(10, 0, 20));
    EXPECT_TRUE(vitals().inWater);
    EXPECT_EQ(fog.fogEndDistance, 30);
    EXPECT_EQ(playsOf("Canvas/Vitals/Underwater"), 2u);
}

} // namespace
} // namespace vitals_test
