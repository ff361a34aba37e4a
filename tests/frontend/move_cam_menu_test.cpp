/*
 * Checks the menu camera's circular path by advancing a fixed 1/64 s clock and comparing its
 * position after the first frame, a quarter turn and a full turn.
 */
#include "frontend/move_cam_menu.h"
#include "frontend/register_types.h"
#include "platform/core/engine.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform;

TEST(MoveCamMenu, CirclesItsStartInItsOwnPlaneStartingAtTheTop) {
    game::registerFrontendTypes();
    testing_support::TestWorld world;
    // Turned 90° about y: its right is world -z, so the circle lies in the y-z plane.
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Cam", "position": [5, 3, 0], "eulerAngles": [0, 90, 0],
                                            "components": [{"type": "MoveCamMenu"}]}]})"));
    const float dt = 1.0f / 64;
    world.frames(1, dt);
    auto at = [&] { return world.object("Cam").transform().position(); };
    const float period = 2 * 3.14159265f / 0.5f; // about 12.6 s
    EXPECT_NEAR(at().y, 3 + std::cos(dt * 0.5f), 1e-4f);
    // The first frame already used one dt, so it is taken off to land on the quarter turn. There
    // the cosine is 0, which puts y back at 3 and z at -1. The 0.02 tolerance covers a period that
    // is not a whole number of steps.
    world.seconds(period / 4 - dt, dt);
    EXPECT_NEAR(at().x, 5, 1e-4f);
    EXPECT_NEAR(at().y, 3, 0.02f);
    EXPECT_NEAR(at().z, -1, 0.02f);
    world.seconds(period * 3 / 4, dt);
    EXPECT_NEAR(at().y, 4, 0.02f);
    EXPECT_NEAR(at().z, 0, 0.02f);
}

} // namespace
