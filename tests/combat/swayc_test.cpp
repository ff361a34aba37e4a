#include "combat/swayc.h"

#include "combat/register_types.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/overlay.h"
#include "test_world.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(swayc, TheGunEasesTowardsItsRestPositionOffsetByThePointerMotion) {
    game::registerCombatTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Hand", "components": [
        {"type": "swayc", "fields": {"gun": "Hand/Axe", "defaultPosition": [0.5, -0.4, 1]}}],
        "children": [{"name": "Axe", "position": [0.5, -0.4, 1]}]}]})"));
    auto& input = world.engine().system<input::InputSystem>();
    Transform& gun = world.object("Hand/Axe").transform();
    const float dt = 1.0f / 50;
    // A pointer motion of 50 a frame gives an offset of 50 × dt = 1 on both axes; each frame
    // closes 4 % of the gap (moveSpeed 2 × dt).
    for (int i = 0; i < 300; ++i) {
        input.addPointerMotion(50, -50);
        world.frames(1, dt);
    }
    EXPECT_NEAR(gun.localPosition().x, 1.5f, 1e-3);
    EXPECT_NEAR(gun.localPosition().y, -1.4f, 1e-3);
    EXPECT_EQ(gun.localPosition().z, 1);
    // The virtual "Mouse X" of a look pad does not move it.
    input.setScriptAxis("Mouse X", 100.0f);
    world.frames(200, dt);
    EXPECT_NEAR(gun.localPosition().x, 0.5f, 1e-3);

    const auto& items = world.engine().system<ui::Overlay>().items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "Press 'R' to reload");
    EXPECT_EQ(items[0].rect, (ui::Rect{10, 10, 150, 30}));
}

} // namespace
