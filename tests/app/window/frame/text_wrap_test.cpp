/*
 * Runs wrapText over strings and widths with a made-up advance function, so the expected breaks
 * can be worked out by hand and need no font. The first test compares just the text of the lines,
 * the second their measured widths as well.
 */
#include "app/window/frame/text_wrap.h"

#include <gtest/gtest.h>

namespace {

using app::window::WrappedLine;
using app::window::wrapText;

// Latin letters and spaces are 10 px wide, CJK characters 20 px, as in most fonts' proportions.
float fakeAdvance(char32_t c) { return app::window::breaksAnywhere(c) ? 20.0f : 10.0f; }

// Leaves the widths out, so a row of the table below states strings alone.
std::vector<std::string> texts(const std::vector<WrappedLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        out.push_back(l.text);
    return out;
}

TEST(TextWrap, BreaksLinesAsAPlayerExpects) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // At 100 px "the quick" takes 9 × 10 = 90 and " brown" would make it 150, so the line breaks
    // there. At 60 px three kana would fit, but the small ョ may not start a line, so シ moves down
    // with it: "ミッ", then "ション".
    const Case cases[] = {
        {"fits on one line", "Hello world", 200, {"Hello world"}},
        {"fits exactly", "Hello", 50, {"Hello"}},
        {"wraps at spaces", "the quick brown fox", 100, {"the quick", "brown fox"}},
        {"drops the run of spaces at a break", "aaa    bbb", 50, {"aaa", "bbb"}},
        {"keeps leading spaces, drops trailing ones", "  ab  ", 1000, {"  ab"}},
        {"breaks a word wider than the line", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"moves a long word to its own line first", "hi abcdefgh", 50, {"hi", "abcde", "fgh"}},
        {"wraps Japanese without spaces", "今日は良い天気", 60, {"今日は", "良い天", "気"}},
        {"keeps small kana off a line's start", "ミッション", 60, {"ミッ", "ション"}},
        {"keeps closing marks off a line's start", "はい。", 40, {"は", "い。"}},
        {"breaks between CJK and Latin", "日本go", 50, {"日本", "go"}},
        {"wraps fullwidth forms", "ＡＢＣ", 40, {"ＡＢ", "Ｃ"}},
        {"keeps hard newlines, empty lines too", "one\n\ntwo\n", 1000, {"one", "", "two", ""}},
        {"reads a carriage return and newline as one break", "one\r\ntwo", 1000, {"one", "two"}},
        {"wraps inside each hard line", "aa bb\ncc dd", 50, {"aa bb", "cc dd"}},
        {"gives one empty line for empty text", "", 100, {""}},
        {"puts one glyph per line when none fits", "abc", 1, {"a", "b", "c"}},
        {"still ends at zero width", "日本 go", 0, {"日", "本", "g", "o"}},
        {"still ends at a negative width", "ab", -5, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(wrapText(c.text, c.width, fakeAdvance)), c.lines);
    }
}

TEST(TextWrap, MeasuresLinesWithoutTheDroppedSpaces) {
    // Nine characters make 90 px; both spaces at the break vanish and count towards neither line,
    // leaving 50 for "brown".
    const auto lines = wrapText("the quick  brown", 100, fakeAdvance);
    EXPECT_EQ(lines, (std::vector<WrappedLine>{{"the quick", 90}, {"brown", 50}}));
    EXPECT_EQ(wrapText("日本語", 1000, fakeAdvance), (std::vector<WrappedLine>{{"日本語", 60}}));
}

} // namespace
