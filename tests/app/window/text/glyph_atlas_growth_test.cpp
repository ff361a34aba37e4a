#include "app/window/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::window::GlyphAtlas;

// True when every glyph of `l` has ink in the atlas where its texture coordinates point.
bool inked(const GlyphAtlas& atlas, const app::window::TextLayout& l) {
    const int w = GlyphAtlas::kWidth, h = atlas.height();
    for (const auto& g : l.glyphs) {
        const int x0 = static_cast<int>(std::lround(g.uvMin.x * static_cast<float>(w)));
        const int x1 = static_cast<int>(std::lround(g.uvMax.x * static_cast<float>(w)));
        const int y0 = static_cast<int>(std::lround(g.uvMax.y * static_cast<float>(h)));
        const int y1 = static_cast<int>(std::lround(g.uvMin.y * static_cast<float>(h)));
        bool ink = false;
        for (int y = y0; y < y1 && !ink; ++y)
            for (int x = x0; x < x1 && !ink; ++x)
                ink = atlas.pixels()[static_cast<size_t>(y) * w + static_cast<size_t>(x)] != 0;
        if (!ink) return false;
    }
    return true;
}

TEST(GlyphAtlasGrowth, GrowsBeforeStartingOverAndNeverHandsOutErasedGlyphs) {
    std::string error;
    auto atlas = GlyphAtlas::create(error);
    if (!atlas) GTEST_SKIP() << "no font here: " << error;
    atlas->setMaxHeight(2 * GlyphAtlas::kWidth);
    const auto first = atlas->layout("A", 200);
    ASSERT_TRUE(inked(*atlas, first));
    const float firstTop = first.glyphs.at(0).uvMax.y * static_cast<float>(atlas->height());

    // Lines of large glyphs fill the atlas: first it grows, then it must start over.
    int size = 120;
    for (; size <= 256 && atlas->generation() == 0; size += 4) {
        const auto l = atlas->layout("BCDEFGHIJKLMNOPQRSTUVWXYZ", size);
        ASSERT_TRUE(inked(*atlas, l)) << "line at " << size << " px";
        if (atlas->generation() == 0) {
            // Until it starts over, the first glyph stays where it was, in whichever height.
            const auto again = atlas->layout("A", 200);
            EXPECT_FLOAT_EQ(again.glyphs.at(0).uvMax.y * static_cast<float>(atlas->height()), firstTop);
        }
    }
    EXPECT_EQ(atlas->height(), 2 * GlyphAtlas::kWidth);
    ASSERT_EQ(atlas->generation(), 1) << "the atlas never filled up";
    // The line that found the atlas full was laid out again on the fresh one.
    EXPECT_TRUE(inked(*atlas, atlas->layout("A", 200)));
}

} // namespace
