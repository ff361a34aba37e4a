/*
 * Checks the generated bubble sprite by sampling its pixels, and that an unknown picture name is
 * refused with a message.
 */
#include "survival/bubble_picture.h"

#include "platform/ui/sprite.h"
#include "survival/register_types.h"

#include <gtest/gtest.h>

namespace {

// Pixels are four bytes each, row by row, with alpha last: at width 32, (16, 20) is byte (20 * 32
// + 16) * 4 + 3 = 2627.
int alphaAt(const platform::ui::Sprite& s, int x, int y) {
    return s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4 + 3];
}

TEST(BubblePicture, IsARoundPaleRingYouCanSeeThrough) {
    game::registerSurvivalTypes();
    std::string error;
    const auto s = platform::ui::loadSprite("sprites/bubble", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->width, 32);
    const int mid = s->width / 2;
    EXPECT_EQ(alphaAt(*s, 0, 0), 0) << "the corners are clear: a round picture";
    EXPECT_LT(alphaAt(*s, mid, mid + 4), 64) << "the middle is see-through";
    EXPECT_GT(alphaAt(*s, mid, s->height - 2), 150) << "the rim shows";
    // Clear pixels must be light too; the three channels have to average at least 190.
    for (size_t i = 0; i < s->rgba.size(); i += 4)
        ASSERT_GE(s->rgba[i] + s->rgba[i + 1] + s->rgba[i + 2], 3 * 190) << "a light colour, no dark pixel";

    EXPECT_FALSE(game::makeBubblePicture("sprites/bubbles", error));
    EXPECT_EQ(error, "no sprite named 'sprites/bubbles'");
}

} // namespace
