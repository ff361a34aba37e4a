/*
 * Lays out one label in each of six languages with a single atlas and checks that no character is
 * reported missing and that the glyph boxes have area.
 */
#include "app/window/text/glyph_atlas.h"

#include "app/window/frame/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(GlyphAtlas, DrawsEveryCharacterOfTheSixLanguages) {
    std::string error;
    auto atlas = app::window::GlyphAtlas::create(error);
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
        // One place is allowed for a space, and no label holds more than one: "Mission erfüllt"
        // decodes to 15 characters, so at least 14 glyphs must come back.
        EXPECT_GE(l.glyphs.size(), app::window::decodeUtf8(label).size() - 1); // spaces have no picture
        for (const auto& g : l.glyphs) {
            EXPECT_LT(g.min.x, g.max.x);
            EXPECT_LT(g.min.y, g.max.y);
        }
    }
    EXPECT_FALSE(atlas->fontFor(U'ミ').empty());
    EXPECT_FALSE(atlas->fontFor(U'Ж').empty());
    EXPECT_TRUE(atlas->dirty()) << "new glyphs wait to be uploaded";
}

} // namespace
