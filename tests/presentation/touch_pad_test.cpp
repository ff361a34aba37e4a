/*
 * Drives two touch pads with simulated fingers and a mouse and reads the virtual axes they write.
 * A drag in pixels becomes a fraction of the screen, is multiplied by gains, capped in length and
 * cut to zero when tiny. One pad at a time owns the drag through static state shared by all pads;
 * the others leave their axes alone until it ends, and then idle pads write zero again. Most tests
 * put a finger down, run a frame, move it and run another, since motion is measured between
 * frames.
 */
#include "presentation/touch_pad.h"

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "presentation/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace platform;

// Two pads on a 1280 × 720 screen: the left half walks, the right half looks.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "LeftPad", "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}},
      {"type": "TouchPad"}]},
    {"name": "RightPad", "components": [{"type": "Image", "fields": {"color": [1, 1, 1, 0]}},
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "TouchPad", "fields": {"horizontalAxisName": "Mouse X", "verticalAxisName": "Mouse Y"}}]}]}]})";

// The centres of the two halves, so that small drags stay well inside their pad.
constexpr Vec2 kRight{960, 360};
constexpr Vec2 kLeft{320, 360};

class TouchPadTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerPresentationTypes();
        // These statics outlive a world, so each test resets them before loading. Creating the
        // pads then sets isPaused to true, which is the state in which pads write their axes.
        game::TouchPad::isPaused = false;
        game::TouchPad::IsDrag = false;
        game::TouchPad::DraggedIdSwipeObject = -1;
        ASSERT_TRUE(world.load(kScene));
        world.frames(1);
    }
    input::InputSystem& in() { return world.engine().system<input::InputSystem>(); }
    float axis(const char* name) { return in().axis(name); }
    /// Finger `id` goes down at `at`, then moves by `by` pixels in the next frame.
    void drag(int id, Vec2 at, Vec2 by) {
        // The frame between touching and moving gives the pad a starting position; the whole of
        // `by` then falls into the second frame. A failed ASSERT here leaves only this helper, not
        // the calling test.
        ASSERT_TRUE(in().beginTouch(id, at).ok());
        world.frames(1);
        ASSERT_TRUE(in().moveTouch(id, at + by).ok());
        world.frames(1);
    }
    testing_support::TestWorld world;
};

// Disabling a pad removes its own axes and leaves those of the other pad; enabling it registers
// them again.
TEST_F(TouchPadTest, CreatingAPadUnpausesAllPadsAndEnablingRegistersItsAxes) {
    EXPECT_TRUE(game::TouchPad::isPaused);
    for (const char* name : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        EXPECT_TRUE(in().virtualAxisExists(name)) << name;
    world.object("Canvas/RightPad").setActive(false);
    EXPECT_FALSE(in().virtualAxisExists("Mouse X"));
    EXPECT_TRUE(in().virtualAxisExists("Horizontal"));
    world.object("Canvas/RightPad").setActive(true);
    EXPECT_TRUE(in().virtualAxisExists("Mouse Y"));
}

TEST_F(TouchPadTest, APadThatGoesAwayMidDragReleasesTheDrag) {
    drag(0, kRight, {12.8f, 0});
    ASSERT_TRUE(game::TouchPad::IsDrag);
    // A marker that the left pad does not overwrite while the right pad owns the drag. It turns to
    // 0 only if disabling the owner really frees the drag.
    in().virtualAxis("Horizontal")->update(7);
    world.object("Canvas/RightPad").setActive(false);
    EXPECT_FALSE(game::TouchPad::IsDrag);
    EXPECT_EQ(game::TouchPad::DraggedIdSwipeObject, -1);
    world.frames(1);
    EXPECT_EQ(axis("Horizontal"), 0); // the left pad writes again
}

TEST_F(TouchPadTest, OneFrameOfDragBecomesTheAxesWithTheGainsCapAndDeadZone) {
    struct Case {
        const char* name;
        Vec2 by; // pixels in one frame
        float x, y;
    };
    const float w = 1280, h = 720;
    // The gains are 6 and 17, with a further 1.35 for x: 1% of the width gives 0.01 * 6 * 17 *
    // 1.35 = 1.377, and 1% of the height gives 1.02. The cap of 2.5 applies to the length before
    // the 17, so a fast sideways swipe gives 57.375 and a diagonal keeps its direction. The dead
    // zone ends between 0.0003 and 0.0004 of the width; without it the smaller drag would give
    // about 0.041, far above the tolerance.
    const Case cases[] = {
        {"1% of the width", {0.01f * w, 0}, 1.377f, 0},
        {"1% of the height", {0, 0.01f * h}, 0, 1.02f},
        {"fast swipe, capped", {5000, 0}, 2.5f * 17 * 1.35f, 0},
        {"fast diagonal, capped",
         {-3000, -3000},
         -2.5f * 17 * 1.35f * (3000 / w) / std::hypot(3000 / w, 3000 / h),
         -2.5f * 17 * (3000 / h) / std::hypot(3000 / w, 3000 / h)},
        {"inside the dead zone", {0.0003f * w, 0}, 0, 0},
        {"just past the dead zone", {0.0004f * w, 0}, 0.0004f * 6 * 17 * 1.35f, 0},
    };
    int finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(finger, kRight, c.by);
        EXPECT_NEAR(axis("Mouse X"), c.x, 1e-3);
        EXPECT_NEAR(axis("Mouse Y"), c.y, 1e-3);
        EXPECT_EQ(axis("Horizontal"), 0);
        // The touch must end and a frame must pass before the next case, or the old drag would
        // still be owned. Each case uses a new finger id.
        ASSERT_TRUE(in().endTouch(finger++).ok());
        world.frames(1);
    }
}

TEST_F(TouchPadTest, AStillFingerGivesZeroAndReleasingMakesBothAxesZeroOnTheNextFrame) {
    drag(0, kLeft, {20, 10});
    EXPECT_GT(axis("Horizontal"), 0);
    EXPECT_GT(axis("Vertical"), 0);
    world.frames(1); // held still
    EXPECT_EQ(axis("Horizontal"), 0);
    // Moves and lifts within one frame: the release wins and the last movement is dropped.
    ASSERT_TRUE(in().moveTouch(0, kLeft + Vec2(40, 20)).ok());
    ASSERT_TRUE(in().endTouch(0).ok());
    world.frames(1);
    EXPECT_FALSE(game::TouchPad::IsDrag);
    EXPECT_EQ(game::TouchPad::DraggedIdSwipeObject, -1);
    EXPECT_EQ(axis("Horizontal"), 0);
    EXPECT_EQ(axis("Vertical"), 0);
}

TEST_F(TouchPadTest, OtherPadsSkipTheirWritesWhileOnePadOwnsTheDrag) {
    auto lookX = in().virtualAxis("Mouse X");
    lookX->update(7); // a value only the right pad would overwrite
    drag(0, kLeft, {12.8f, 0});
    EXPECT_NEAR(axis("Horizontal"), 1.377f, 1e-3);
    EXPECT_EQ(lookX->value(), 7);
    // A second finger takes the drag over; a lift of the first one does not end it.
    drag(1, kRight, {12.8f, 0});
    // The right pad owns the drag now and overwrites the 7, while the left axis keeps its last
    // value instead of falling to 0.
    EXPECT_NEAR(lookX->value(), 1.377f, 1e-3);
    EXPECT_NEAR(axis("Horizontal"), 1.377f, 1e-3); // the left pad now skips too
    ASSERT_TRUE(in().endTouch(0).ok());
    // Finger 1 already stands 12.8 pixels along, so this adds 25.6, which is 2% of the width and
    // twice the earlier value.
    ASSERT_TRUE(in().moveTouch(1, kRight + Vec2(12.8f * 3, 0)).ok());
    world.frames(1);
    EXPECT_NEAR(lookX->value(), 1.377f * 2, 1e-3);
    ASSERT_TRUE(in().endTouch(1).ok());
    world.frames(1);
    EXPECT_EQ(lookX->value(), 0);
    EXPECT_EQ(axis("Horizontal"), 0); // idle: every pad writes (0, 0)
}

// After finger 0 has gone, finger 1 sits at index 0. A pad that used the id as an index into the
// touch list would look past its end.
TEST_F(TouchPadTest, AFingerIsFollowedByItsIdAfterAnEarlierFingerLifts) {
    ASSERT_TRUE(in().beginTouch(0, {100, 100}).ok()); // on the left pad, never dragging it
    world.frames(1);
    ASSERT_TRUE(in().endTouch(0).ok());
    world.frames(1); // an ended touch stays in the list for its last frame
    ASSERT_TRUE(in().beginTouch(1, kRight).ok());
    world.frames(1);
    ASSERT_EQ(in().touchCount(), 1); // finger 1 is at index 0 now
    ASSERT_TRUE(in().moveTouch(1, kRight + Vec2(12.8f, 0)).ok());
    world.frames(1);
    EXPECT_NEAR(axis("Mouse X"), 1.377f, 1e-3);
}

TEST_F(TouchPadTest, TheMouseDragsAPadToo) {
    in().setMousePosition(kRight);
    in().setMouseButton(0, true);
    world.frames(1);
    // 7.2 pixels are 1% of the 720 high screen, hence the 1.02 below.
    in().setMousePosition(kRight + Vec2(0, 7.2f));
    world.frames(1);
    EXPECT_NEAR(axis("Mouse Y"), 1.02f, 1e-3);
    in().setMouseButton(0, false);
    world.frames(1);
    EXPECT_EQ(axis("Mouse Y"), 0);
}

// The flag reads the other way round from its name: false stops the writing, so the 3 set by hand
// survives a drag on the left pad.
TEST_F(TouchPadTest, WhilePausedNoPadWritesItsAxes) {
    game::TouchPad::isPaused = false;
    in().virtualAxis("Horizontal")->update(3);
    drag(0, kLeft, {12.8f, 0});
    EXPECT_EQ(axis("Horizontal"), 3);
}

TEST_F(TouchPadTest, ADragThatIsNotFiniteOrAbsurdlyLongNeverMakesAnAxisNonFinite) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kBig = 3e38f;
    struct Case {
        const char* name;
        Vec2 delta; // screens
        float x, y;
    };
    // Infinite or undefined input counts as no movement. For 3e38 both the gain and the squares
    // pass the float range, yet the result must still be the capped diagonal, about 40.57 and
    // -30.05.
    const Case cases[] = {
        {"infinite", {kInf, 0}, 0, 0},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 1}, 0, 0},
        {"across the float range", {kBig, -kBig}, 2.5f * 17 * 1.35f / std::sqrt(2.0f), -2.5f * 17 / std::sqrt(2.0f)},
    };
    auto& pad = *world.object("Canvas/RightPad").getComponent<game::TouchPad>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad.UpdateVirtualAxis(c.delta);
        EXPECT_NEAR(axis("Mouse X"), c.x, 1e-3);
        EXPECT_NEAR(axis("Mouse Y"), c.y, 1e-3);
    }
    // A sensitivity that overflows the product leaves the axis as it was.
    pad.Xsensitivity = kBig;
    // The product passes the largest float, about 3.4e38, so nothing is written and the 40.57 of
    // the last case stays.
    pad.UpdateVirtualAxis({1, 0});
    EXPECT_NEAR(axis("Mouse X"), 2.5f * 17 * 1.35f / std::sqrt(2.0f), 1e-3);
}

} // namespace
