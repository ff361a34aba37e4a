#include "app/window/frame/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using app::window::frameCap;
using app::window::FramePacer;

TEST(FramePacer, TheCapIsTheOneAskedForElseTheDisplaysRateElseSixty) {
    EXPECT_EQ(frameCap(30, 144), 30);
    EXPECT_EQ(frameCap(0, 144), 0);
    EXPECT_EQ(frameCap(std::nullopt, 144), 144);
    EXPECT_EQ(frameCap(std::nullopt, 0), 60);
}

TEST(FramePacer, FastFramesWaitOutTheirPeriodAndALateOneStartsTheSpacingAfresh) {
    FramePacer pacer(50); // 20 ms a frame
    struct Step {
        double frameEnd, delay;
    };
    // Times in seconds: each frame ends where the previous wait ended plus its own drawing time.
    const Step steps[] = {
        {1.000, 0},     // the first frame is let go at once
        {1.005, 0.015}, // drawn in 5 ms: waits to 1.020
        {1.021, 0.019}, // 1 ms: waits to 1.040
        {1.100, 0},     // late (60 ms): no wait, spacing from 1.100
        {1.101, 0.019}, // not 1.060 + 0.020: no catching up
        {1.140, 0},     // exactly on time
        {1.159, 0},     // 1 ms early, within a tenth of the period: at once, spacing from 1.159
        {1.160, 0.019},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frameEnd);
        EXPECT_NEAR(pacer.delayAfterFrame(s.frameEnd), s.delay, 1e-9);
    }
}

TEST(FramePacer, NoCapNeverWaits) {
    FramePacer pacer(0);
    for (double t : {0.0, 0.0, 0.001, 0.001})
        EXPECT_EQ(pacer.delayAfterFrame(t), 0);
}

} // namespace
