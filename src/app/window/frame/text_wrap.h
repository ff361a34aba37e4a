#pragma once
// Word wrap for interface text: UTF-8 split into lines that fit a width, measured per character.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app::window {

/// One line of wrapped text, without the spaces dropped at its break.
struct WrappedLine {
    std::string text;
    float width = 0; ///< sum of its characters' advances [Units: px]
    friend bool operator==(const WrappedLine&, const WrappedLine&) = default;
};

/// How far the pen moves for one character. [Units: px]
using AdvanceOf = std::function<float(char32_t)>;

/// True for characters written without spaces between words (CJK ideographs, kana, fullwidth
/// forms): a line may break before or after any of them.
bool breaksAnywhere(char32_t codePoint);

/// Splits `utf8` into lines no wider than `maxWidth` where it can: "\n" always breaks; otherwise
/// lines break at spaces (the run of spaces at a break is dropped), between CJK characters, and a
/// word wider than a line breaks where it overflows. Every line holds at least one character, so
/// a width narrower than any glyph still ends. Empty text gives one empty line.
std::vector<WrappedLine> wrapText(std::string_view utf8, float maxWidth, const AdvanceOf& advance);

} // namespace app::window
