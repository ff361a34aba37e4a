/*
 * Finds a font for a character, renders its glyph with FreeType into one shared bitmap, and lays
 * text out as rectangles with texture coordinates into that bitmap. Laying out a line asks for its
 * glyphs one by one; a glyph not yet cached is matched to a font, rendered and packed into the
 * next free place. The bitmap grows until it reaches its greatest height, after which a glyph that
 * does not fit empties it and packing starts over. The generation number goes up at that moment,
 * and layouts made earlier then hold stale coordinates. The dirty flag marks that the bitmap has
 * changed.
 */
#include "app/window/text/glyph_atlas.h"

#include "app/window/frame/utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app::window {

// Counts the atlases that have started fontconfig, so that FcFini runs when the last of them is
// destroyed.
int GlyphAtlas::s_fontconfigUsers = 0;

// Owns one FreeType face. File and index together identify it, because one font file can hold
// several faces.
struct GlyphAtlas::Face {
    FT_Face face = nullptr;
    std::string file;
    int index = 0;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Each library is noted in the atlas as soon as it has started, so an early return lets the
// destructor undo just what was done. On success at least one face is loaded, which layoutOnce
// relies on.
std::unique_ptr<GlyphAtlas> GlyphAtlas::create(std::string& error) {
    std::unique_ptr<GlyphAtlas> a(new GlyphAtlas());
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    a->m_library = lib;
    a->m_pixels.assign(static_cast<size_t>(kWidth) * kWidth, 0);
    if (!FcInit()) {
        error = "fontconfig could not start";
        return nullptr;
    }
    a->m_fontconfig = true;
    ++s_fontconfigUsers;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    // fontconfig expects both substitutions before a match; they add the user's rules and the
    // defaults to the bare family name.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    int index = 0;
    // `file` points into `match`, so the face is loaded before the pattern is destroyed. The index
    // stays 0 if the pattern has none.
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        a->loadFace(reinterpret_cast<const char*>(file), index);
    }
    if (match) FcPatternDestroy(match);
    if (a->m_faces.empty()) {
        error = "no sans-serif font is installed";
        return nullptr;
    }
    return a;
}

GlyphAtlas::~GlyphAtlas() {
    // Faces must go before the library: FT_Done_FreeType frees the faces it still has, and the
    // Face destructors would then free them again.
    m_faces.clear();
    if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
    // fontconfig's state is global: the last atlas to go releases it.
    if (m_fontconfig && --s_fontconfigUsers == 0) FcFini();
}

// Gives the position in m_faces, or -1 when FreeType cannot open the file. Faces are appended and
// stay until the atlas is destroyed, so the positions kept in m_faceOf remain valid.
int GlyphAtlas::loadFace(const std::string& file, int index) {
    for (size_t i = 0; i < m_faces.size(); ++i)
        if (m_faces[i]->file == file && m_faces[i]->index == index) return static_cast<int>(i);
    auto f = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(m_library), file.c_str(), index, &f->face) != 0) return -1;
    f->file = file;
    f->index = index;
    m_faces.push_back(std::move(f));
    return static_cast<int>(m_faces.size()) - 1;
}

int GlyphAtlas::faceFor(char32_t cp) {
    // Failures are remembered as -1 too, so a character that no font has costs one search.
    if (auto it = m_faceOf.find(cp); it != m_faceOf.end()) return it->second;
    int found = -1;
    // Faces are tried in the order they were loaded, so the default font wins where it has the
    // character. FreeType's glyph index 0 means the character is missing.
    for (size_t i = 0; i < m_faces.size() && found < 0; ++i)
        if (FT_Get_Char_Index(m_faces[i]->face, cp) != 0) found = static_cast<int>(i);
    if (found < 0) {
        // Ask fontconfig for a sans-serif font that has this character.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, cp);
        FcPatternAddCharSet(pattern, FC_CHARSET, set);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The list comes sorted by closeness to the pattern, so the first font that passes the
        // tests below is the best fit. `has` and `file` belong to this list, which is destroyed
        // after the loop.
        FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        for (int i = 0; fonts && i < fonts->nfont && found < 0; ++i) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, cp))
                continue;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
            const int face = loadFace(reinterpret_cast<const char*>(file), index);
            // The font's own character map has the last word over the set fontconfig lists. A face
            // loaded here joins m_faces, so later characters it has are found without asking
            // fontconfig.
            if (face >= 0 && FT_Get_Char_Index(m_faces[static_cast<size_t>(face)]->face, cp) != 0) found = face;
        }
        if (fonts) FcFontSetDestroy(fonts);
        FcCharSetDestroy(set);
        FcPatternDestroy(pattern);
    }
    m_faceOf[cp] = found;
    return found;
}

bool GlyphAtlas::covers(char32_t cp) { return faceFor(cp) >= 0; }

// Asking may load a font, as faceFor does. The result is empty when no font has the character.
std::string GlyphAtlas::fontFor(char32_t cp) {
    const int f = faceFor(cp);
    return f < 0 ? std::string() : m_faces[static_cast<size_t>(f)]->file;
}

// The bitmap starts as a kWidth square, so a lower limit than that is raised to it.
void GlyphAtlas::setMaxHeight(int pixels) { m_maxHeight = std::max(pixels, kWidth); }

// The bitmap keeps its height, and the faces and m_faceOf stay, so just the rendered glyphs have
// to be made again.
void GlyphAtlas::clearAtlas() {
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t{0});
    m_glyphs.clear();
    m_penX = m_penY = 1;
    m_rowHeight = 0;
    m_dirty = true;
    ++m_generation;
}

// Fills rows from left to right with one empty pixel between glyphs, so neighbours do not bleed
// into each other when sampled. A glyph 10 wide placed at x = 1 moves the pen to 12; after a row
// 14 high at y = 1, the next begins at 16.
bool GlyphAtlas::pack(int w, int h, int& x, int& y) {
    // Such a glyph would not fit even in an empty square with its margins, so it is refused before
    // the pen moves.
    if (w + 2 > kWidth || h + 2 > kWidth) return false;
    if (m_penX + w + 1 > kWidth) {
        m_penX = 1;
        m_penY += m_rowHeight + 1;
        m_rowHeight = 0;
    }
    // Rows are stored top to bottom, so growing taller keeps every placed glyph where it is.
    while (m_penY + h + 1 > m_height && m_height < m_maxHeight) {
        m_height = std::min(m_height * 2, m_maxHeight);
        m_pixels.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(m_height), 0);
        m_dirty = true;
    }
    // The pen may already have moved to a new row here; the caller empties the atlas after a
    // refusal, which resets it.
    if (m_penY + h + 1 > m_height) return false;
    x = m_penX;
    y = m_penY;
    m_penX += w + 1;
    m_rowHeight = std::max(m_rowHeight, h);
    return true;
}

// The reference points into m_glyphs and is good until the atlas starts over, which a later call
// for another glyph can cause.
const GlyphAtlas::Glyph& GlyphAtlas::glyph(char32_t cp, int pixelSize) {
    const auto key = std::make_pair(cp, pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
    Glyph g;
    const int faceIndex = faceFor(cp);
    if (faceIndex >= 0) {
        FT_Face face = m_faces[static_cast<size_t>(faceIndex)]->face;
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            g.present = true;
            // FreeType counts advances in 64ths of a pixel: 640 is 10 pixels.
            g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.left = face->glyph->bitmap_left;
            g.top = face->glyph->bitmap_top;
            // A space has no bitmap but does have an advance, so it takes no room in the atlas.
            if (g.width > 0 && g.height > 0) {
                if (!pack(g.width, g.height, g.x, g.y)) {
                    // A full atlas starts over; glyphs still in use come back on their next layout.
                    clearAtlas();
                    // If even the empty atlas refuses the glyph, its size becomes 0: nothing is
                    // copied or drawn, but its advance still moves the pen.
                    if (!pack(g.width, g.height, g.x, g.y)) g.width = g.height = 0;
                }
                // Source rows lie `pitch` bytes apart and atlas rows kWidth apart, so the copy
                // goes row by row.
                for (int r = 0; r < g.height; ++r)
                    std::memcpy(&m_pixels[static_cast<size_t>(g.y + r) * kWidth + static_cast<size_t>(g.x)],
                                bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, static_cast<size_t>(g.width));
                m_dirty = true;
            }
        }
    } else {
        // No font has the character: it leaves a gap of half the pixel size, 10 pixels at size 20.
        g.advance = static_cast<float>(pixelSize) * 0.5f;
    }
    return m_glyphs.emplace(key, g).first->second;
}

// Line breaks count 0 because layoutOnce skips them, and the clamp matches layout's, so both share
// cached glyphs. Measuring can render a glyph and so start the atlas over.
float GlyphAtlas::advance(char32_t cp, int pixelSize) {
    if (cp == U'\n' || cp == U'\r') return 0;
    return glyph(cp, std::clamp(pixelSize, kLeastPixelSize, kMostPixelSize)).advance;
}

TextLayout GlyphAtlas::layout(std::string_view utf8, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kLeastPixelSize, kMostPixelSize);
    // A glyph that finds the atlas full starts it over, which erases the glyphs placed before it
    // on this line: lay the line out once more on the fresh atlas.
    const int generation = m_generation;
    TextLayout out = layoutOnce(utf8, pixelSize);
    if (m_generation != generation) out = layoutOnce(utf8, pixelSize);
    return out;
}

TextLayout GlyphAtlas::layoutOnce(std::string_view utf8, int pixelSize) {
    TextLayout out;
    FT_Face primary = m_faces.front()->face;
    FT_Set_Pixel_Sizes(primary, 0, static_cast<FT_UInt>(pixelSize));
    // Metrics are in 64ths of a pixel for the size set just above. The descender is negative below
    // the baseline, so -256 gives a descent of 4.
    out.ascent = static_cast<float>(primary->size->metrics.ascender) / 64.0f;
    out.descent = -static_cast<float>(primary->size->metrics.descender) / 64.0f;
    float pen = 0;
    std::vector<Glyph> placed; // copies: starting over mid-line empties m_glyphs
    for (char32_t cp : decodeUtf8(utf8)) {
        if (cp == U'\n' || cp == U'\r') continue;
        const Glyph& g = glyph(cp, pixelSize);
        if (!g.present) ++out.missing;
        if (g.width > 0) {
            PlacedGlyph p;
            // Positions are relative to the baseline with y up: a glyph with top 12 and height 15
            // spans -3 to 12.
            p.min = {pen + static_cast<float>(g.left), static_cast<float>(g.top - g.height)};
            p.max = {p.min.x + static_cast<float>(g.width), static_cast<float>(g.top)};
            out.glyphs.push_back(p);
            placed.push_back(g);
        }
        pen += g.advance;
    }
    // Texture coordinates are fractions of the height, so they are taken after the atlas is done growing.
    const float u = 1.0f / static_cast<float>(kWidth), v = 1.0f / static_cast<float>(m_height);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Glyph& g = placed[i];
        // The rectangle's lower edge takes the larger v, because the bitmap's rows run from top to
        // bottom. `placed` and out.glyphs were filled together, so one index serves both.
        out.glyphs[i].uvMin = {static_cast<float>(g.x) * u, static_cast<float>(g.y + g.height) * v};
        out.glyphs[i].uvMax = {static_cast<float>(g.x + g.width) * u, static_cast<float>(g.y) * v};
    }
    // This is the sum of the advances, which can differ from the right edge of the last rectangle.
    out.width = pen;
    return out;
}

} // namespace app::window
