#include "combat/hand_swing.h"

#include "combat/register_types.h"
#include "platform/core/engine.h"
#include "platform/render/animator.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace platform;

TEST(HandSwing, EachTriggerTiltsTheArmThroughItsMoveAndBackToRest) {
    game::registerCombatTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Arm", "eulerAngles": [8, -6, 0],
        "components": [{"type": "Animator"}, {"type": "HandSwing"}]}]})"));
    world.frames(1);
    Transform& arm = world.object("Arm").transform();
    auto& animator = *world.object("Arm").getComponent<render::Animator>();
    const auto& swing = *world.object("Arm").getComponent<game::HandSwing>();
    const Quat rest = arm.localRotation();
    // The signed tilt about the arm's own x axis, forward positive.
    auto tiltFromRest = [&] {
        const Quat q = glm::inverse(rest) * arm.localRotation();
        return glm::degrees(2 * std::atan2(q.x, q.w));
    };

    for (const char* trigger : {"Attack", "Throw"}) {
        SCOPED_TRACE(trigger);
        const bool cast = std::string(trigger) == "Throw";
        const float length = cast ? swing.castSeconds : swing.swingSeconds;
        animator.setTrigger(trigger);
        float forward = 0, back = 0;
        const float end = world.engine().time() + length + 0.1f;
        while (world.engine().time() < end) {
            world.frames(1);
            forward = std::max(forward, tiltFromRest());
            back = std::min(back, tiltFromRest());
        }
        // It winds back, strikes forward by its angle (within a frame's step of the curve), then rests again.
        EXPECT_NEAR(forward, cast ? swing.castAngle : swing.swingAngle, 6.0f);
        EXPECT_NEAR(back, -(cast ? game::HandSwing::kCastWindBack : game::HandSwing::kSwingWindBack), 6.0f);
        EXPECT_NEAR(tiltFromRest(), 0, 1e-3);
        EXPECT_FALSE(animator.isTriggerSet(trigger)); // the arm took the trigger it played
    }
    // The curve itself: back first, forward at the strike, nothing outside the move.
    EXPECT_LT(swing.tiltAt(0.1f, false), 0);
    EXPECT_NEAR(swing.tiltAt(swing.swingSeconds * 0.5f, false), swing.swingAngle, 1e-3);
    EXPECT_EQ(swing.tiltAt(-0.1f, false), 0);
    EXPECT_EQ(swing.tiltAt(swing.swingSeconds, false), 0);
}

} // namespace
