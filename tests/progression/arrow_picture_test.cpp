/*
 * Builds the mission arrow's picture in memory and samples the alpha of chosen pixels to prove its
 * shape, then asks for an unknown name.
 */
#include "progression/arrow_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pixels are stored row by row from the top, four bytes each, with alpha last.
int alphaAt(const platform::ui::Sprite& s, int x, int y) {
    return s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4 + 3];
}

TEST(MissionArrowPicture, PointsDownWithAShaftAboveAndClearCorners) {
    std::string error;
    const auto arrow = game::makeMissionArrow(game::kMissionArrowSprite, error);
    ASSERT_NE(arrow, nullptr) << error;
    ASSERT_EQ(arrow->width, 32);
    EXPECT_EQ(alphaAt(*arrow, 16, 29), 255) << "the head near the bottom edge";
    EXPECT_EQ(alphaAt(*arrow, 16, 4), 255) << "the shaft near the top";
    EXPECT_EQ(alphaAt(*arrow, 5, 17), 255) << "the head is wide at its base";
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {4, 4}})
        EXPECT_EQ(alphaAt(*arrow, x, y), 0) << x << "," << y;

    // An unknown name gives null and an error that repeats the name.
    EXPECT_EQ(game::makeMissionArrow("sprites/mission_arrow2", error), nullptr);
    EXPECT_EQ(error, "no sprite named 'sprites/mission_arrow2'");
}

} // namespace
