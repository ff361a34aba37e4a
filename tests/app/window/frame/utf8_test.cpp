/*
 * Checks that decodeUtf8 gives one code point for a well-formed sequence of one to four bytes and
 * one U+FFFD for each malformed byte, then carries on with the next good byte.
 */
#include "app/window/frame/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    using app::window::decodeUtf8;
    EXPECT_EQ(decodeUtf8("Aé€😀"), std::u32string({U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}));
    EXPECT_EQ(decodeUtf8("\xC3"), std::u32string({U'\uFFFD'}));                // cut short
    EXPECT_EQ(decodeUtf8("\xC0\xAF"), std::u32string({U'\uFFFD', U'\uFFFD'})); // overlong slash
    EXPECT_EQ(decodeUtf8("\xED\xA0\x80"), std::u32string(3, U'\uFFFD'));       // a surrogate
    EXPECT_EQ(decodeUtf8("a\xFFz"), std::u32string({U'a', U'\uFFFD', U'z'}));
}

} // namespace
