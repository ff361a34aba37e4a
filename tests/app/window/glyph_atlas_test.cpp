/*
 * Decodes UTF-8 and lays out real labels with whatever font GlyphAtlas finds, checking that no
 * character is missing and that each glyph has a picture with an area.
 */
#include "app/window/glyph_atlas.h"

#include <gtest/gtest.h>

namespace {

TEST(GlyphAtlas, DecodesUtf8AndReplacesMalformedBytes) {
    using app::window::decodeUtf8;
    EXPECT_EQ(decodeUtf8("Aé€😀"), std::u32string({U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}));
    EXPECT_EQ(decodeUtf8("\xC3"), std::u32string({U'\uFFFD'}));                // cut short
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), std::u32string({U'\uFFFD', U'\uFFFD'})); // overlong slash
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), std::u32string(3, U'\uFFFD'));       // a surrogate
    EXPECT_EQ(decodeUtf8("a\xFFz"), std::u32string({U'a', U'\uFFFD', U'z'}));
}

TEST(GlyphAtlas, DrawsEveryCharacterOfTheSixLanguages) {
    std::string error;
    auto atlas = app::window::GlyphAtlas::create(error);
    // A machine without a usable font skips the test instead of failing it, so a skip says nothing
    // about the layout.
    if (!atlas) GTEST_SKIP() << "no font here: " << error;
    const char* labels[] = {
        "Mission",           // English
        "Миссия выполнена!", // Russian
        "Missão concluída",  // Portuguese
        "Mission erfüllt",   // German
        "Missione compiuta", // Italian
        "ミッション完了",    // Japanese: kana and kanji
    };
    for (const char* label : labels) {
        SCOPED_TRACE(label);
        const app::window::TextLayout l = atlas->layout(label, 24);
        EXPECT_EQ(l.missing, 0);
        EXPECT_GT(l.width, 24.0f);
        // The labels hold at most one space each, hence the allowance of one; a label with two
        // spaces would need a larger one.
        EXPECT_GE(l.glyphs.size(), app::window::decodeUtf8(label).size() - 1); // spaces have no picture
        for (const auto& g : l.glyphs) {
            EXPECT_LT(g.min.x, g.max.x);
            EXPECT_LT(g.min.y, g.max.y);
        }
    }
    EXPECT_FALSE(atlas->fontFor(U'ミ').empty());
    EXPECT_FALSE(atlas->fontFor(U'Ж').empty());
    // Nothing in this test uploads the atlas, so the glyphs added by layout must leave it dirty.
    EXPECT_TRUE(atlas->dirty()) << "new glyphs wait to be uploaded";
}

} // namespace
