#pragma once
// GlyphAtlas: text through FreeType, fonts found by fontconfig with a fallback font per character,
// glyphs packed into one grey-scale picture that the interface painter uploads as a texture.
// The picture is kWidth pixels wide; when it is full it grows taller (up to maxHeight()) before it
// starts over, so text already laid out this frame keeps its glyphs.

#include "platform/core/math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app::window {

/// One glyph placed by layout(): its rectangle in pixels from the pen origin (y up) and where it
/// sits in the atlas (0..1).
struct PlacedGlyph {
    platform::Vec2 min{0}, max{0};
    platform::Vec2 uvMin{0}, uvMax{0};
};

/// A line of text laid out from a pen at (0, 0) on the baseline.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;               ///< advance of the whole line [Units: px]
    float ascent = 0, descent = 0; ///< above and below the baseline, from the primary font
    int missing = 0;               ///< characters no installed font has (drawn as nothing)
};

class GlyphAtlas {
public:
    static constexpr int kWidth = 1024;     ///< the atlas's width and first height [Units: px]
    static constexpr int kMaxHeight = 4096; ///< the default tallest atlas [Units: px]

    /// Starts FreeType and finds the primary sans-serif font; nullptr and `error` when there is none.
    static std::unique_ptr<GlyphAtlas> create(std::string& error);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Lays out one line at `pixelSize`, rasterising glyphs it has not met before.
    TextLayout layout(std::string_view utf8, int pixelSize);
    /// How far the pen moves for `codePoint` at `pixelSize`, as layout() moves it. [Units: px]
    float advance(char32_t codePoint, int pixelSize);
    /// True when some installed font has a glyph for `codePoint`.
    bool covers(char32_t codePoint);
    /// The file of the font that draws `codePoint` (empty when none does).
    std::string fontFor(char32_t codePoint);

    /// kWidth × height() grey pixels, rows from the top of the atlas.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    int height() const { return m_height; }
    /// Caps how tall the atlas may grow (at least kWidth), e.g. at the GPU's largest texture.
    void setMaxHeight(int pixels);
    int maxHeight() const { return m_maxHeight; }
    /// Counts the times the atlas started over; glyphs placed before a change are gone.
    int generation() const { return m_generation; }
    /// True when the pixels changed since the last call to markUploaded().
    bool dirty() const { return m_dirty; }
    void markUploaded() { m_dirty = false; }

private:
    GlyphAtlas() = default;
    struct Face;
    struct Glyph {
        bool present = false;
        float advance = 0;
        int width = 0, height = 0, left = 0, top = 0;
        int x = 0, y = 0; ///< top-left in the atlas
    };
    /// Index into m_faces of the face drawing `cp`, or -1.
    int faceFor(char32_t cp);
    int loadFace(const std::string& file, int index);
    static constexpr int kLeastPixelSize = 4, kMostPixelSize = 256;
    TextLayout layoutOnce(std::string_view utf8, int pixelSize);
    const Glyph& glyph(char32_t cp, int pixelSize);
    bool pack(int w, int h, int& x, int& y);
    void clearAtlas();

    static int s_fontconfigUsers;
    void* m_library = nullptr;
    bool m_fontconfig = false;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::map<char32_t, int> m_faceOf;
    std::map<std::pair<char32_t, int>, Glyph> m_glyphs;
    std::vector<uint8_t> m_pixels;
    int m_height = kWidth, m_maxHeight = kMaxHeight, m_generation = 0;
    int m_penX = 1, m_penY = 1, m_rowHeight = 0;
    bool m_dirty = true;
};

} // namespace app::window
