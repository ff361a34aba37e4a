/*
 * Checks the advert card's geometry and countdown text as plain calculations, with no window or
 * events.
 */
#include "app/window/frame/advert_card.h"

#include <gtest/gtest.h>

namespace {

using app::window::advertCardLayout;
using platform::ui::Rect;

// A part flush with the card's edge still counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(AdvertCard, SitsCentredWithItsPartsInsideTheCard) {
    // The upright 360 × 640 screen is the tight case for the card's width.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{360, 640}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const auto l = advertCardLayout(w, h);
        EXPECT_FLOAT_EQ(l.card.center().x, static_cast<float>(w) / 2);
        EXPECT_FLOAT_EQ(l.card.center().y, static_cast<float>(h) / 2);
        for (const Rect& part : {l.title, l.placement, l.countdown, l.skip})
            EXPECT_TRUE(inside(part, l.card));
        // Compares x only: the countdown has to end at or before the left edge of Skip.
        EXPECT_LE(l.countdown.x + l.countdown.width, l.skip.x) << "the countdown must not run under Skip";
    }
}

// Rounds up to whole seconds with a floor of 1, so 0.01 and an overrun of -0.5 both read 1.
TEST(AdvertCard, CountsWholeSecondsUpAndNeverShowsZero) {
    EXPECT_EQ(app::window::advertCountdown(3.0f), "Ends in 3 s");
    EXPECT_EQ(app::window::advertCountdown(2.01f), "Ends in 3 s");
    EXPECT_EQ(app::window::advertCountdown(0.01f), "Ends in 1 s");
    EXPECT_EQ(app::window::advertCountdown(-0.5f), "Ends in 1 s");
}

} // namespace
