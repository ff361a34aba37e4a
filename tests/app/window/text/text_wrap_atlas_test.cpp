/*
 * Wraps a sentence of Latin, Cyrillic and Japanese text with the atlas's own advances and checks
 * each line's width.
 */
#include "app/window/frame/text_wrap.h"
#include "app/window/text/glyph_atlas.h"

#include <gtest/gtest.h>

namespace {

using app::window::wrapText;

TEST(TextWrap, LinesMeasuredByTheAtlasFitAndMatchItsLayout) {
    std::string error;
    auto atlas = app::window::GlyphAtlas::create(error);
    if (!atlas) GTEST_SKIP() << "no font here: " << error;
    // The size must be the same 20 that the layout call below uses, or the widths could not agree.
    const auto advance = [&](char32_t c) { return atlas->advance(c, 20); };
    const auto lines = wrapText("Missão concluída com sucesso! Миссия выполнена. ミッション完了", 150, advance);
    ASSERT_GT(lines.size(), 2u);
    for (const auto& l : lines) {
        SCOPED_TRACE(l.text);
        EXPECT_LE(l.width, 150.0f);
        EXPECT_FLOAT_EQ(l.width, atlas->layout(l.text, 20).width) << "the painter aligns by this width";
    }
}

} // namespace
