#include "app/window/frame/text_wrap.h"

#include "app/window/frame/utf8.h"

#include <algorithm>

namespace app::window {

namespace {

constexpr size_t kNone = std::u32string_view::npos;
// Advances are whole or 1/64 pixels; a line that fits exactly must not wrap on a rounding error.
constexpr float kFitSlack = 1e-3f;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Closing punctuation, small kana and the prolonged-sound mark never start a line; combining
// marks stay with the letter before them.
bool noBreakBefore(char32_t c) {
    static constexpr std::u32string_view kClosing =
        U"!),.:;?]}、。，．・：；？！ー）」』】〕〉》〗〙〛｝］〜ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ";
    return kClosing.find(c) != kNone || (c >= 0x300 && c <= 0x36F);
}

// Opening brackets never end a line.
bool noBreakAfter(char32_t c) {
    static constexpr std::u32string_view kOpening = U"([{（「『【〔〈《〖〘〚｛［";
    return kOpening.find(c) != kNone;
}

bool mayBreakBetween(char32_t before, char32_t after) {
    return (breaksAnywhere(before) || breaksAnywhere(after)) && !noBreakBefore(after) && !noBreakAfter(before);
}

void wrapParagraph(std::u32string_view p, float maxWidth, const AdvanceOf& advance, std::vector<WrappedLine>& out) {
    size_t pos = 0;
    do {
        size_t end = p.size(), next = p.size(), lastBreak = kNone;
        bool content = false; // a line breaks only after something that is not a space
        float width = 0;
        for (size_t i = pos; i < p.size(); ++i) {
            const char32_t c = p[i];
            if (content && p[i - 1] != U' ' && (c == U' ' || mayBreakBetween(p[i - 1], c))) lastBreak = i;
            const float w = advance(c);
            if (content && c != U' ' && width + w > maxWidth + kFitSlack) {
                end = next = lastBreak != kNone ? lastBreak : i;
                break;
            }
            width += w;
            content = content || c != U' ';
        }
        while (end > pos && p[end - 1] == U' ')
            --end;
        WrappedLine line;
        for (size_t i = pos; i < end; ++i) {
            appendUtf8(line.text, p[i]);
            line.width += advance(p[i]);
        }
        out.push_back(std::move(line));
        while (next < p.size() && p[next] == U' ')
            ++next;
        pos = next;
    } while (pos < p.size());
}

} // namespace

bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF)       // CJK radicals
           || (c >= 0x3000 && c <= 0x30FF)    // CJK punctuation, hiragana, katakana
           || (c >= 0x3100 && c <= 0x312F)    // bopomofo
           || (c >= 0x31F0 && c <= 0x31FF)    // katakana extensions
           || (c >= 0x3400 && c <= 0x4DBF)    // ideographs, extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // unified ideographs
           || (c >= 0xF900 && c <= 0xFAFF)    // compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF)    // fullwidth and halfwidth forms
           || (c >= 0x20000 && c <= 0x3FFFF); // ideographs, extensions B and later
}

std::vector<WrappedLine> wrapText(std::string_view utf8, float maxWidth, const AdvanceOf& advance) {
    std::u32string all = decodeUtf8(utf8);
    // The atlas draws no carriage return, so "\r\n" is one hard break.
    std::erase(all, U'\r');
    std::vector<WrappedLine> out;
    const std::u32string_view text(all);
    size_t start = 0;
    while (true) {
        const size_t newline = text.find(U'\n', start);
        wrapParagraph(text.substr(start, newline == kNone ? kNone : newline - start), maxWidth, advance, out);
        if (newline == kNone) break;
        start = newline + 1;
    }
    return out;
}

} // namespace app::window
