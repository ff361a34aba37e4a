#include "app/frame_stats.h"

#include <gtest/gtest.h>

TEST(FrameStats, MedianP99AndWorstByNearestRank) {
    app::FrameStats none;
    EXPECT_EQ(none.summary().frames, 0u);
    EXPECT_EQ(none.summary().worst, 0);

    // 200 frames: 1..198 µs in a shuffled order, then two slow ones.
    app::FrameStats stats;
    for (int i = 0; i < 198; ++i)
        stats.add(static_cast<double>((i * 37) % 198 + 1));
    stats.add(900);
    stats.add(500);
    const app::FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.frames, 200u);
    EXPECT_EQ(s.median, 100);
    EXPECT_EQ(s.p99, 198) << "the 198th of 200";
    EXPECT_EQ(s.worst, 900);
    EXPECT_EQ(s.worstFrame, 199u);
    EXPECT_EQ(stats.line(), "frame-stats: 200 frames, median 100.0 us, p99 198.0 us, worst 900.0 us (frame 199)");
}
