/*
 * Feeds argument lists to parseArgs and checks the options it returns, the defaults it fills in
 * and the exact message it leaves for each list it refuses.
 */
#include "../parse_args.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowOptions, ReadsTheWindowFlagsAndRefusesBadOnes) {
    std::string error;
    auto o = parseArgs({"--width", "800", "--height", "600", "--fullscreen", "--fps", "--screenshot", "a.png",
                        "--frames", "7", "--max-fps", "30"},
                       error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_TRUE(o->fps);
    EXPECT_EQ(o->screenshot, "a.png");
    EXPECT_EQ(o->frames, 7);
    EXPECT_EQ(o->maxFps, 30);

    o = parseArgs({"--screenshot", "b.png"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->frames, 3) << "a screenshot waits a few frames by default";
    o = parseArgs({}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    EXPECT_TRUE(o->screenshot.empty());
    // An absent flag leaves maxFps empty, which keeps it distinct from the explicit 0 tested next.
    EXPECT_FALSE(o->maxFps) << "no cap given: the display's rate";
    o = parseArgs({"--max-fps", "0"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->maxFps, 0) << "0 draws as fast as it can";

    // Each row pairs an argument list with the whole message expected, so rewording a message or
    // moving a limit means changing its row. The rows cover numbers out of range, text that is no
    // whole number, a flag without its value, and flags that need or exclude another.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--width", "10"}, "--width needs a whole number of pixels from 64 to 16384, not '10'"},
        {{"--height", "7e2"}, "--height needs a whole number of pixels from 64 to 16384, not '7e2'"},
        {{"--width"}, "--width needs a value"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames needs a whole number from 1 to 100000, not '0'"},
        {{"--frames", "5"}, "--frames goes with --screenshot FILE"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window, not --headless"},
        {{"--max-fps", "-1"}, "--max-fps needs a whole number from 0 to 1000, not '-1'"},
        {{"--max-fps", "60.5"}, "--max-fps needs a whole number from 0 to 1000, not '60.5'"},
        {{"--headless", "--max-fps", "30"}, "--max-fps needs the window, not --headless"},
    };
    for (const auto& [args, message] : bad) {
        // Cleared so that the message compared comes from this row's call alone.
        error.clear();
        EXPECT_FALSE(parseArgs(args, error));
        EXPECT_EQ(error, message);
    }
}

} // namespace
