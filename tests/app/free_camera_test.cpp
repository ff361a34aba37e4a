#include "app/free_camera.h"

#include "app/register_types.h"
#include "platform/input/input_system.h"
#include "test_world.h"

#include <gtest/gtest.h>

namespace {

TEST(FreeCamera, FliesWhereItLooksAndTurnsWithThePointer) {
    app::registerAllTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"name": "Fly", "objects": [{"name": "Cam", "position": [0, 5, 0],
        "components": [{"type": "FreeCamera", "fields": {"moveSpeed": 10, "lookSpeed": 2, "lowestHeight": 1}}]}]})"));
    auto& input = world.engine().system<platform::input::InputSystem>();
    auto& cam = world.object("Cam").transform();

    input.setScriptAxis("Vertical", 1.0f);
    world.seconds(1, 0.1f);
    EXPECT_NEAR(cam.position().z, 10, 1e-3f) << "forward is +z";
    input.setScriptAxis("Vertical", std::nullopt);

    // Mouse X 45 units at 2 degrees each turns right by 90: forward becomes +x.
    input.setScriptAxis("Mouse X", 45.0f);
    world.frames(1);
    input.setScriptAxis("Mouse X", std::nullopt);
    EXPECT_NEAR(cam.forward().x, 1, 1e-4f);

    // Looking up with Mouse Y tilts forward upwards, and never past straight up.
    input.setScriptAxis("Mouse Y", 100.0f);
    world.frames(1);
    input.setScriptAxis("Mouse Y", std::nullopt);
    EXPECT_GT(cam.forward().y, 0.99f);

    // Flying down is stopped at the lowest height.
    input.setScriptAxis("Mouse Y", -200.0f);
    world.frames(1);
    input.setScriptAxis("Mouse Y", std::nullopt);
    input.setScriptAxis("Vertical", 1.0f);
    world.seconds(2, 0.1f);
    EXPECT_FLOAT_EQ(cam.position().y, 1);
}

} // namespace
