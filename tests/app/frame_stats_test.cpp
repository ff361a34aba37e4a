/*
 * Checks the summary of frame times and the merging of two plays into the faster time for each
 * frame.
 */
#include "app/frame_stats.h"

#include <gtest/gtest.h>

TEST(FrameStats, MedianP99AndWorstByNearestRank) {
    app::FrameStats none;
    EXPECT_EQ(none.summary().frames, 0u);
    EXPECT_EQ(none.summary().worst, 0);

    // 200 frames: 1..198 µs in a shuffled order, then two slow ones.
    app::FrameStats stats;
    // 37 and 198 share no factor, so the remainders run through 0 to 197 once each.
    for (int i = 0; i < 198; ++i)
        stats.add(static_cast<double>((i * 37) % 198 + 1));
    stats.add(900);
    stats.add(500);
    const app::FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.frames, 200u);
    // Rank 0.5 * 200 = 100 in sorted order, which holds the value 100.
    EXPECT_EQ(s.median, 100);
    EXPECT_EQ(s.p99, 198) << "the 198th of 200";
    EXPECT_EQ(s.worst, 900);
    // Frames count from 1, and 900 was added after the first 198.
    EXPECT_EQ(s.worstFrame, 199u);
    EXPECT_EQ(stats.line(), "frame-stats: 200 frames, median 100.0 us, p99 198.0 us, worst 900.0 us (frame 199)");
}

TEST(FrameStats, KeepFastestTakesEachFramesLeastTime) {
    app::FrameStats first, second, longer;
    for (double t : {10.0, 50.0, 30.0})
        first.add(t);
    for (double t : {20.0, 5.0, 30.0})
        second.add(t);
    for (double t : {1.0, 1.0, 1.0, 1.0, 7.0})
        longer.add(t);
    // The lesser times are 10, 5 and 30, so the 50 drops out.
    first.keepFastest(second);
    EXPECT_EQ(first.summary().worst, 30);
    EXPECT_EQ(first.summary().worstFrame, 3u);
    EXPECT_EQ(first.line(), "frame-stats: 3 frames, median 10.0 us, p99 30.0 us, worst 30.0 us (frame 3)");
    // The result is 1, 1, 1, 1, 7.
    first.keepFastest(longer);
    EXPECT_EQ(first.summary().frames, 5u) << "frames only the longer play has are kept";
    EXPECT_EQ(first.summary().worst, 7);
    app::FrameStats empty;
    empty.keepFastest(second);
    EXPECT_EQ(empty.line(), "frame-stats: 3 frames, median 20.0 us, p99 30.0 us, worst 30.0 us (frame 3)");
}
