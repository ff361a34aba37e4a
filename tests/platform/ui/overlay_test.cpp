/*
 * Checks the overlay, which records boxes and labels as a list of items instead of being tested
 * through pixels. Components add items from onInterface during a frame; groups shift the items
 * inside them and cut them to the group's area. The list lasts until the next interface pass, so
 * tests read it after running frames.
 */
#include "test_world.h"
#include "ui_probes.h"

#include "platform/ui/overlay.h"

#include <gtest/gtest.h>

using namespace platform;
using ui::Overlay;
using ui::Rect;

namespace {

// A hint bar across the bottom 45 pixels of the screen, drawn in every interface pass.
class HintBar : public Component {
public:
    bool show = true;
    void onInterface() override {
        if (!show) return;
        Overlay& gui = engine().system<Overlay>();
        const float w = static_cast<float>(engine().screenWidth());
        gui.beginGroup({0, static_cast<float>(engine().screenHeight()) - 45, w, 45});
        gui.box({0, 0, w, 45});
        gui.label({10, 10, w, 50}, "INFO");
        gui.endGroup();
    }
};

TEST(OverlayTest, ItemsAreRecordedRelativeToTheGroupAndClearedEachPass) {
    ui_probes::registerAll();
    // The scene below names this type, so it must be registered before the load.
    TypeRegistry::global().add<HintBar>("HintBar");
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Hint", "components": [{"type": "HintBar"}]}]})"));
    world.frames(2);
    const auto& items = world.engine().system<Overlay>().items();
    // Each pass adds one box and one label, so after two frames a list that was never cleared
    // would hold four.
    ASSERT_EQ(items.size(), 2u) << "last frame's items are gone";
    EXPECT_EQ(items[0].kind, Overlay::Item::Kind::Box);
    EXPECT_EQ(items[0].rect, (Rect{0, 675, 1280, 45}));
    EXPECT_EQ(items[1].kind, Overlay::Item::Kind::Label);
    EXPECT_EQ(items[1].text, "INFO");
    EXPECT_EQ(items[1].rect, (Rect{10, 685, 1280, 50}));
    EXPECT_EQ(items[1].clip, (Rect{0, 675, 1280, 45})) << "the label is cut at the group's edge";

    world.object("Hint").getComponent<HintBar>()->show = false;
    world.frames(1);
    EXPECT_TRUE(world.engine().system<Overlay>().items().empty());
}

TEST(OverlayTest, UnbalancedGroupsAreSurvived) {
    Engine engine;
    Overlay& gui = engine.system<Overlay>();
    gui.endGroup();
    gui.beginGroup({5, 5, 10, 10});
    gui.beginGroup({1, 1, 100, 100});
    gui.label({0, 0, 1, 1}, "x");
    EXPECT_EQ(gui.items()[0].rect, (Rect{6, 6, 1, 1}));
    // The origins add up to 5 + 1 = 6. The inner group asks for 100 pixels, but the outer one ends
    // at 15, which leaves 15 - 6 = 9.
    EXPECT_EQ(gui.items()[0].clip, (Rect{6, 6, 9, 9}));
    engine.frame(1.0f / 60);
    EXPECT_TRUE(gui.items().empty());
    gui.label({0, 0, 1, 1}, "y");
    EXPECT_EQ(gui.items()[0].rect, (Rect{0, 0, 1, 1})) << "the groups left open were closed by the pass";
}

} // namespace
