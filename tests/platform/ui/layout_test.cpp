/*
 * Checks where interface elements end up on the screen and when a canvas lays them out again. The
 * fixture loads one canvas with a 1280 x 720 reference size; tests change transforms, anchors,
 * screen size or the object tree, run a frame, and compare pixel rects with sums done by hand.
 * Changes to the layout's inputs show in the rects after the next frame, while the scale factor is
 * expected to follow its inputs without one. The y axis points up, so an anchor of (1, 1) is the
 * top right corner.
 */
#include "test_world.h"
#include "ui_probes.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform;
using ui::Rect;

namespace {

// Allows a thousandth of a pixel, because scaled positions come from float logarithms and powers.
// Each side is compared by itself so a failure names the one that is off.
void expectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class LayoutTest : public testing::Test {
protected:
    void SetUp() override {
        ui_probes::registerAll();
        // Each child covers one case: Corner hangs from a single anchor point, Panel stretches
        // with the canvas, Dot sits inside a stretched parent, and Loose keeps the default
        // anchors, pivot and size while giving a position that the layout must replace.
        ASSERT_TRUE(world.load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Corner", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 1],
                "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 100], "anchoredPosition": [-10, -10]}}]},
            {"name": "Panel", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
                "anchorMax": [1, 1], "sizeDelta": [-20, -20]}}],
             "children": [{"name": "Dot", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
                "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [10, 10], "anchoredPosition": [5, 5]}}]}]},
            {"name": "Loose", "position": [40, 0, 0], "components": [{"type": "RectTransform"}]}]}]})"));
    }
    Rect rectOf(const char* path) { return ui::screenRect(world.object(path)); }
    testing_support::TestWorld world;
};

TEST_F(LayoutTest, AnchorsPivotAndSizePlaceElementsOnTheReferenceScreen) {
    expectRect(rectOf("Canvas"), {0, 0, 1280, 720});
    // The anchor is (1280, 720) and the offset of -10 puts the pivot at (1270, 710). The pivot is
    // the element's top right, so the lower left is 1270 - 200 = 1070 and 710 - 100 = 610.
    expectRect(rectOf("Canvas/Corner"), {1070, 610, 200, 100});
    // With the anchors apart, sizeDelta is added to the anchored span: 1280 - 20 = 1260 and 720 -
    // 20 = 700. The centred pivot leaves 10 pixels on every side.
    expectRect(rectOf("Canvas/Panel"), {10, 10, 1260, 700});
    // The offset counts from the parent's corner, not the screen's: 10 + 5 = 15.
    expectRect(rectOf("Canvas/Panel/Dot"), {15, 15, 10, 10});
    // Under a canvas anchoredPosition places the element; the object's own position is replaced.
    expectRect(rectOf("Canvas/Loose"), {640 - 50, 360 - 50, 100, 100});
}

TEST_F(LayoutTest, ALargerScreenScalesTheLayoutAndKeepsAnchoredPositions) {
    world.engine().setScreenSize(2560, 1440);
    world.frames(1);
    EXPECT_FLOAT_EQ(world.object("Canvas").getComponent<ui::Canvas>()->scaleFactor(), 2);
    expectRect(rectOf("Canvas/Corner"), {2140, 1220, 400, 200});
    expectRect(rectOf("Canvas/Panel/Dot"), {30, 30, 20, 20});

    // A wider screen blends width and height scaling half and half in log space.
    world.engine().setScreenSize(1920, 720);
    world.frames(1);
    auto& canvas = *world.object("Canvas").getComponent<ui::Canvas>();
    // The width ratio is 1.5 and the height ratio 1. Half of log2(1.5) plus half of log2(1) is the
    // logarithm of sqrt(1.5), about 1.2247.
    EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(1.5f), 1e-5f);
    canvas.matchWidthOrHeight = 0;
    // A match of 0 uses the width ratio alone. The factor is read before any frame has run, but
    // the rects below need one.
    EXPECT_NEAR(canvas.scaleFactor(), 1.5f, 1e-5f);
    world.frames(1);
    // Offset and size both scale by 1.5: the gap of 10 becomes 15 and the size 200 x 100 becomes
    // 300 x 150.
    expectRect(rectOf("Canvas/Corner"), {1920 - 15 - 300, 720 - 15 - 150, 300, 150});
}

TEST_F(LayoutTest, TheScaleFactorFollowsEachOfItsInputsAtOnce) {
    auto& canvas = *world.object("Canvas").getComponent<ui::Canvas>();
    Engine& engine = world.engine();
    // Works the factor out afresh from the live engine and canvas values, so a factor kept from
    // before a change would differ from it. The match weighs the two logarithms: 0 gives the width
    // ratio, 1 the height ratio.
    const auto expected = [&] {
        const float w = static_cast<float>(engine.screenWidth()) / canvas.referenceResolution.x;
        const float h = static_cast<float>(engine.screenHeight()) / canvas.referenceResolution.y;
        const float m = canvas.matchWidthOrHeight;
        return std::exp2(std::log2(w) * (1 - m) + std::log2(h) * m);
    };
    // The changes add up from row to row. After the reference height the ratios are 2560 / 640 = 4
    // and 1440 / 1000 = 1.44, which at a match of 0.5 give 2.4; the match of 0.25 then raises that
    // to about 3.1.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"as loaded", [] {}},
        {"a wider screen", [&] { engine.setScreenSize(2560, 720); }},
        {"a taller screen", [&] { engine.setScreenSize(2560, 1440); }},
        {"a reference width", [&] { canvas.referenceResolution.x = 640; }},
        {"a reference height", [&] { canvas.referenceResolution.y = 1000; }},
        {"a match", [&] { canvas.matchWidthOrHeight = 0.25f; }},
        {"all back",
         [&] {
             // All three inputs have to return to their starting values, or the exact check for 1
             // after the loop fails.
             engine.setScreenSize(1280, 720);
             canvas.referenceResolution = {1280, 720};
             canvas.matchWidthOrHeight = 0.5f;
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        EXPECT_NEAR(canvas.scaleFactor(), expected(), 1e-5f);
        // Compared exactly: two reads with no change between them must give the same bits.
        EXPECT_EQ(canvas.scaleFactor(), canvas.scaleFactor());
    }
    EXPECT_EQ(canvas.scaleFactor(), 1);
}

TEST_F(LayoutTest, CodeMovingAndScalingTransformsIsWhatTheRectsShow) {
    // A pixel position written by code (as bubbles are placed) is where the element is, and stays.
    GameObject& loose = world.object("Canvas/Loose");
    loose.transform().setPosition({300, -100, 0});
    world.frames(2);
    EXPECT_EQ(rectOf("Canvas/Loose").center(), Vec2(300, -100));
    // The default anchor is the canvas centre, (640, 360), so the offset is (-340, -460).
    EXPECT_EQ(loose.getComponent<ui::RectTransform>()->anchoredPosition(), Vec2(300 - 640, -100 - 360));

    // A write of anchoredPosition moves it at the next layout.
    loose.getComponent<ui::RectTransform>()->setAnchoredPosition({0, 0});
    world.frames(1);
    EXPECT_EQ(rectOf("Canvas/Loose").center(), Vec2(640, 360));

    // Scale about the pivot: a button shrunk to nothing covers nothing.
    GameObject& corner = world.object("Canvas/Corner");
    corner.transform().setLocalScale({0.5f, 0.5f, 1});
    // The pivot stays at (1270, 710) while the size halves to 100 x 50, so the lower left moves to
    // (1170, 660).
    expectRect(rectOf("Canvas/Corner"), {1170, 660, 100, 50});
    corner.transform().setLocalScale({0, 0, 0});
    EXPECT_EQ(rectOf("Canvas/Corner").width, 0);
}

TEST_F(LayoutTest, ACopyMovedByCodeAfterJoiningACanvasStaysWhereCodePutIt) {
    // As bubbles are made: a copy at the scene root, put under the canvas, moved to a pixel position.
    GameObject* bubble = world.engine().instantiate(world.object("Canvas/Corner"));
    ASSERT_NE(bubble, nullptr);
    bubble->transform().setParent(&world.object("Canvas").transform(), true);
    bubble->transform().setPosition({300, -100, 0});
    world.frames(2);
    const Rect r = rectOf("Canvas/Corner(Clone)");
    EXPECT_EQ(r.max(), Vec2(300, -100)) << "the pivot (top right) is where code put it";
}

TEST_F(LayoutTest, EveryKindOfChangeIsLaidOutAtTheNextFrame) {
    world.frames(1);
    // A parent's size: its children follow.
    world.object("Canvas/Panel").getComponent<ui::RectTransform>()->setSizeDelta({-220, -20});
    // An element added under the canvas after the first layout.
    GameObject& late = world.engine().createObject("Late");
    late.transform().setParent(&world.object("Canvas").transform(), false);
    auto& lateRt = late.addComponent<ui::RectTransform>();
    lateRt.setAnchorMin({0, 0});
    lateRt.setAnchorMax({0, 0});
    lateRt.setPivot({0, 0});
    lateRt.setSizeDelta({10, 10});
    // A canvas that wakes later, and one that starts inactive and is switched on.
    GameObject& second = world.engine().createObject("Second");
    second.addComponent<ui::Canvas>();
    GameObject& child = world.engine().createObject("Child");
    child.transform().setParent(&second.transform(), false);
    child.addComponent<ui::RectTransform>().setAnchoredPosition({100, 0});
    second.setActive(false);
    world.frames(1);
    // The panel is now 1280 - 220 = 1060 wide and still centred, so its left edge is at 110 and
    // the dot's at 115. Its height did not change, so y stays 15.
    expectRect(rectOf("Canvas/Panel/Dot"), {115, 15, 10, 10});
    expectRect(rectOf("Canvas/Late"), {0, 0, 10, 10});
    // Written while the canvas is switched off; the value must still count once it is switched on.
    child.getComponent<ui::RectTransform>()->setAnchoredPosition({200, 0});
    second.setActive(true);
    world.frames(1);
    // Centre anchor 640 plus offset 200, less half of the default width of 100, gives 790.
    expectRect(rectOf("Second/Child"), {640 + 200 - 50, 360 - 50, 100, 100});

    // Anchors of the element itself, and the screen it is on.
    lateRt.setAnchorMin({1, 0});
    lateRt.setAnchorMax({1, 0});
    world.engine().setScreenSize(2560, 1440);
    world.frames(1);
    // The anchor is now the lower right corner, and the pivot is the element's lower left, so the
    // rect starts at the screen's right edge. At scale 2 the size of 10 becomes 20.
    expectRect(rectOf("Canvas/Late"), {2560, 0, 20, 20});
    expectRect(rectOf("Second/Child"), {1280 + 400 - 100, 720 - 100, 200, 200});
}

TEST_F(LayoutTest, AWriteThatChangesTheLayoutMarksItsCanvasAndTheSameValueMarksNothing) {
    world.frames(1);
    auto& canvas = *world.object("Canvas").getComponent<ui::Canvas>();
    auto& panel = *world.object("Canvas/Panel").getComponent<ui::RectTransform>();
    GameObject& dot = world.object("Canvas/Panel/Dot");
    // The canvas must start with nothing pending, or the rows that expect no mark would fail for
    // an older change.
    ASSERT_FALSE(canvas.needsLayout());
    // The flag marks says whether needsLayout must be true straight after the write, before any
    // frame runs.
    struct Case {
        const char* what;
        std::function<void()> write;
        bool marks;
    };
    // The rows share one scene and their order matters: the dot is switched off before it is
    // switched on, and the panel's rect is destroyed last because the earlier rows write through
    // that reference.
    const Case cases[] = {
        {"the same size, anchors, pivot and anchored position",
         [&] {
             panel.setSizeDelta(panel.sizeDelta());
             panel.setAnchorMin(panel.anchorMin());
             panel.setAnchorMax(panel.anchorMax());
             panel.setPivot(panel.pivot());
             panel.setAnchoredPosition(panel.anchoredPosition());
         },
         false},
        {"the same active flag", [&] { dot.setActive(true); }, false},
        {"a move of a Transform by code (the layout only takes it in)",
         [&] {
             world.object("Canvas/Loose").transform().setPosition({300, 200, 0});
         },
         false},
        {"a new size",
         [&] {
             panel.setSizeDelta({-40, -20});
         },
         true},
        {"a new lower anchor",
         [&] {
             panel.setAnchorMin({0.1f, 0});
         },
         true},
        {"a new upper anchor",
         [&] {
             panel.setAnchorMax({0.9f, 1});
         },
         true},
        {"a new pivot",
         [&] {
             panel.setPivot({0, 0});
         },
         true},
        {"a new anchored position",
         [&] {
             panel.setAnchoredPosition({3, 4});
         },
         true},
        {"an element switched off (what is off is passed over)", [&] { dot.setActive(false); }, false},
        {"an element switched on", [&] { dot.setActive(true); }, true},
        {"a new reference resolution",
         [&] {
             canvas.referenceResolution = {640, 360};
         },
         true},
        {"a new screen size", [&] { world.engine().setScreenSize(1920, 1080); }, true},
        {"an element's rect removed", [&] { world.engine().destroy(panel); }, true},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(canvas.needsLayout(), c.marks) << c.what;
        // The frame clears the mark, so each row starts from a canvas that is already laid out.
        world.frames(1);
        EXPECT_FALSE(canvas.needsLayout()) << c.what << ": laid out by the next frame";
    }
    // Without the panel's rect the dot is placed in a loose 100 x 100 box about the panel's pivot.
    const Vec3 p = world.object("Canvas/Panel").transform().position();
    const float scale = canvas.scaleFactor();
    // The screen is 1920 x 1080 and the reference 640 x 360, so the scale is 3. The box's lower
    // left is 50 units from the pivot and the dot is 5 units in from there, hence -45 units or
    // -135 pixels, with a size of 30.
    expectRect(rectOf("Canvas/Panel/Dot"), {p.x - 45 * scale, p.y - 45 * scale, 10 * scale, 10 * scale});
}

TEST_F(LayoutTest, AMoveByCodeIsReadAtOnceAndKeptWhenTheScreenChangesLater) {
    world.frames(1);
    GameObject& corner = world.object("Canvas/Corner");
    corner.transform().setPosition({1000, 500, 0});
    // The top-right anchor is at (1280, 720); the pivot is the element's top right.
    EXPECT_EQ(corner.getComponent<ui::RectTransform>()->anchoredPosition(), Vec2(1000 - 1280, 500 - 720));
    world.frames(2);
    EXPECT_EQ(rectOf("Canvas/Corner").max(), Vec2(1000, 500));

    // A wider screen moves the anchor; the element keeps its offset from it.
    world.engine().setScreenSize(1920, 720);
    world.frames(1);
    const float s = std::sqrt(1.5f);
    const Rect r = rectOf("Canvas/Corner");
    // The offset of -280 was in reference units at scale 1. At about 1.2247 it spans 343 pixels,
    // which puts the right edge near 1577.
    EXPECT_NEAR(r.max().x, 1920 - 280 * s, 1e-2f);
    EXPECT_NEAR(r.max().y, 720 - 220 * s, 1e-2f);
}

TEST_F(LayoutTest, AnElementMovedToAnotherParentIsLaidOutInItsNewParent) {
    world.frames(1);
    world.object("Canvas/Panel/Dot").transform().setParent(&world.object("Canvas").transform(), false);
    world.frames(1);
    // The dot keeps its offset of 5 but now measures it from the canvas corner, so it lands at 5
    // where it was at 15 inside the panel.
    expectRect(rectOf("Canvas/Dot"), {5, 5, 10, 10});
}

TEST_F(LayoutTest, ACanvasIsPutBackOnTheScreenAfterItsOwnOrItsParentsTransformsMove) {
    GameObject& holder = world.engine().createObject("Holder");
    GameObject& held = world.engine().createObject("Held");
    held.transform().setParent(&holder.transform(), false);
    held.addComponent<ui::Canvas>();
    world.frames(1);
    expectRect(ui::screenRect(held), {0, 0, 1280, 720});
    struct Case {
        const char* what;
        std::function<void()> move;
    };
    // The second move happens while the parent is still shifted and turned by the first, so the
    // canvas must get back to the screen under a rotated parent as well.
    const Case cases[] = {
        {"its parent moved and turned",
         [&] {
             holder.transform().setPosition({50, 20, 3});
             holder.transform().setLocalEulerAngles({0, 30, 0});
         }},
        {"itself moved by code",
         [&] {
             held.transform().setPosition({-5, 7, 1});
         }},
    };
    for (const Case& c : cases) {
        c.move();
        world.frames(1);
        const Rect r = ui::screenRect(held);
        EXPECT_NEAR(r.x, 0, 1e-2f) << c.what;
        EXPECT_NEAR(r.y, 0, 1e-2f) << c.what;
        EXPECT_NEAR(r.width, 1280, 1e-2f) << c.what;
        EXPECT_NEAR(r.height, 720, 1e-2f) << c.what;
    }
}

TEST_F(LayoutTest, ObjectsOutsideAnyCanvasHaveNoRect) {
    GameObject& o = world.engine().createObject("Plain");
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.setAnchoredPosition({5, 5});
    // Called directly, without a frame. With no canvas above it there is nothing to place the
    // element against, so the Transform must stay at the origin despite the offset of 5.
    rt.applyLayout();
    EXPECT_EQ(o.transform().position(), Vec3(0));
    EXPECT_EQ(ui::screenRect(o).width, 100) << "only the size delta counts without a parent rect";
}

} // namespace
