/*
 * Turns canvases, overlay items and the built-in cards into textured, coloured triangles and draws
 * them onto the default framebuffer. Drawing starts with begin(), which sets the GL state; shapes
 * and text are then queued in m_vertices, and flush() uploads new glyphs and pictures before
 * drawing the queue. There is no depth test, so whatever is queued later covers what came before.
 * Texture coordinates are queued in pixels, not fractions, so they survive a growth of the texture
 * between queueing and drawing. Changing the clip flushes too, and each finished pass turns
 * blending off again.
 */
#include "app/window/gl/interface_painter.h"

#include "app/window/frame/advert_card.h"
#include "app/window/frame/image_fill.h"
#include "app/window/frame/pause_words.h"
#include "app/window/frame/text_wrap.h"
#include "app/window/gl/gl_texture.h"
#include "app/window/gl/shaders.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/interface_system.h"
#include "platform/ui/overlay.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app::window {

using platform::Vec2;
using platform::Vec4;
using platform::ui::Rect;

namespace {

Vec4 toVec(platform::Color c) { return {c.r, c.g, c.b, c.a}; }

// The interface shader discards fragments at or below this alpha, so a colour this faint draws
// nothing at all and costs a fill for no pixel (the invisible touch pads cover the whole screen).
constexpr float kInvisibleAlpha = 0.003f;
bool invisible(Vec4 c) { return c.a <= kInvisibleAlpha; }

// Each vertex is x, y, u, v, r, g, b, a.
constexpr int kVertexFloats = 8;

/// Where the sheet starts in the texture: a pixel clear of the glyphs, so filtering never mixes the two.
constexpr int kSheetX = GlyphAtlas::kWidth + 1;

} // namespace

// Drawing and hit testing both take their rectangles from here, so they agree as long as they pass
// the same arguments. On 800 × 600 in a game the card is 360 × 276 at (220, 162) and the buttons
// are 150 wide: Resume starts at x 240 and Quit at x 410, leaving 20 pixels at the sides and
// between them. Restart and Title are filled in even when `inGame` is false, so callers must check
// that flag before using them.
PauseCardLayout pauseCardLayout(int width, int height, bool inGame) {
    const float w = std::min(360.0f, static_cast<float>(width) * 0.9f), h = inGame ? 276.0f : 200.0f;
    const float x = (static_cast<float>(width) - w) / 2, y = (static_cast<float>(height) - h) / 2;
    PauseCardLayout l;
    l.inGame = inGame;
    l.card = {x, y, w, h};
    const float bw = (w - 60) / 2;
    // Resume and Quit along the bottom; in a game, Restart and Title above them.
    l.resume = {x + 20, y + 24, bw, 56};
    l.quit = {x + 40 + bw, y + 24, bw, 56};
    l.restart = {x + 20, y + 100, bw, 56};
    l.title = {x + 40 + bw, y + 100, bw, 56};
    return l;
}

// Returns null when the program or the glyph atlas cannot be made, with `error` handed to the step
// that failed. What was built so far is freed with `p`.
std::unique_ptr<InterfacePainter> InterfacePainter::create(std::string& error) {
    std::unique_ptr<InterfacePainter> p(new InterfacePainter());
    auto program = GlProgram::build(shaders::kInterfaceVertex, shaders::kInterfaceFragment, error);
    if (!program) return nullptr;
    p->m_program = std::make_unique<GlProgram>(std::move(*program));
    p->m_atlas = GlyphAtlas::create(error);
    if (!p->m_atlas) return nullptr;
    // The sizes follow the vertex layout of kVertexFloats: position, texture coordinates, colour.
    // They must change together with it and with what rect() and quad() write.
    p->m_buffer = std::make_unique<DynamicBuffer>(kVertexFloats, std::initializer_list<int>{2, 2, 4});
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // The atlas shares its texture with the sheet, so its growth is held to the smaller of the
    // driver's size limit and its own maximum.
    p->m_atlas->setMaxHeight(std::min(static_cast<int>(largest), GlyphAtlas::kMaxHeight));
    return p;
}

InterfacePainter::~InterfacePainter() {
    if (m_texture) glDeleteTextures(1, &m_texture);
}

// Both corners are the same point, so every pixel of a plain shape samples the same white spot and
// comes out in the vertex colour. Plain shapes can thus share a draw call with glyphs and
// pictures.
SheetRect InterfacePainter::whiteRect() const {
    const Vec2 white = m_sheet.white() + Vec2(kSheetX, 0);
    return {white, white};
}

// The place is remembered by the sprite's address, and later calls return it without looking at
// the pixels again. The size test asks for four bytes per pixel, so a 16 × 16 sprite needs at
// least 1024; one that falls short is remembered as the white block.
SheetRect InterfacePainter::spriteRect(const platform::ui::Sprite& s) {
    if (auto it = m_sprites.find(&s); it != m_sprites.end()) return it->second;
    SheetRect r = whiteRect();
    if (s.width > 0 && s.height > 0 && s.rgba.size() >= static_cast<size_t>(s.width * s.height * 4)) {
        r = m_sheet.add(s.rgba.data(), s.width, s.height);
        // The sheet counts x from its own left edge; the shift turns that into a position in the
        // shared texture. Both start at row 0, so y needs none.
        r.min.x += kSheetX;
        r.max.x += kSheetX;
    }
    m_sprites[&s] = r;
    return r;
}

// The atlas and the sheet sit side by side, so the texture is as wide as both plus the gap and as
// tall as the taller one. A change of either size replaces the texture, and then both parts are
// uploaded again even if neither is dirty, because the new one starts out blank.
void InterfacePainter::updateTexture() {
    const int width = kSheetX + m_sheet.width(), height = std::max(m_atlas->height(), m_sheet.height());
    const bool resized = width != m_textureWidth || height != m_textureHeight;
    if (resized) {
        if (m_texture) glDeleteTextures(1, &m_texture);
        // Cleared, so that filtering at the edges of the atlas and the sheet reads nothing.
        const std::vector<uint8_t> clear(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        m_texture = makeTexture(width, height, GL_RGBA8, GL_RGBA, clear.data(), GL_LINEAR);
        m_textureWidth = width;
        m_textureHeight = height;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (resized || m_atlas->dirty()) {
        const std::vector<uint8_t>& coverage = m_atlas->pixels();
        // The atlas holds one coverage byte per pixel, which becomes the alpha of a white pixel:
        // coverage 128 turns into (255, 255, 255, 128). The vertex colour can then tint glyphs the
        // same way as pictures.
        std::vector<uint8_t> glyphs(coverage.size() * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i)
            glyphs[i * 4 + 3] = coverage[i];
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlas::kWidth, m_atlas->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        glyphs.data());
        m_atlas->markUploaded();
    }
    if (resized || m_sheet.dirty()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, kSheetX, 0, m_sheet.width(), m_sheet.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        m_sheet.pixels().data());
        m_sheet.markUploaded();
    }
}

// Sets all the state a pass relies on, since the scene drawn before may have left depth testing or
// culling on. Each caller ends with flush() and turns blending off.
void InterfacePainter::begin(int width, int height) {
    m_width = width;
    m_height = height;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_program->use();
    m_program->set("uScreen", Vec2(static_cast<float>(width), static_cast<float>(height)));
    m_program->set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
}

void InterfacePainter::flush() {
    if (m_vertices.empty()) return;
    // Must come before the draw: queueing text or sprites may have added glyphs or pictures that
    // the texture does not hold yet.
    updateTexture();
    m_buffer->drawTriangles(m_vertices);
    m_vertices.clear();
}

// Appends two triangles that share the diagonal from bottom-left to top-right, 6 vertices of 8
// floats, so 48 floats per rectangle.
void InterfacePainter::rect(Rect r, Vec4 c, SheetRect uv) {
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const Vec2 a = uv.min, b = uv.max;
    const float v[6][4] = {{x0, y0, a.x, a.y}, {x1, y0, b.x, a.y}, {x1, y1, b.x, b.y},
                           {x0, y0, a.x, a.y}, {x1, y1, b.x, b.y}, {x0, y1, a.x, b.y}};
    // Written in place: a glyph is a rectangle, and a frame's text adds thousands of floats.
    const size_t at = m_vertices.size();
    m_vertices.resize(at + 6 * 8);
    float* out = m_vertices.data() + at;
    for (const auto& p : v)
        for (const float f : {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a})
            *out++ = f;
}

void InterfacePainter::rect(Rect r, Vec4 c) { rect(r, c, whiteRect()); }

void InterfacePainter::quad(const std::array<Vec2, 4>& p, Vec4 c, SheetRect uv) {
    const Vec2 corners[4] = {uv.min, {uv.max.x, uv.min.y}, {uv.min.x, uv.max.y}, uv.max};
    // Corners 0, 1, 3 and 0, 3, 2 form the two triangles. The order of `corners` must match that
    // of `p`: bottom-left, bottom-right, top-left, top-right.
    for (size_t i : {0u, 1u, 3u, 0u, 3u, 2u})
        m_vertices.insert(m_vertices.end(), {p[i].x, p[i].y, corners[i].x, corners[i].y, c.r, c.g, c.b, c.a});
}

// The border lies inside `r`. The side strips stop short of the top and bottom ones, so a
// translucent colour is not blended twice at the corners: a 100 × 40 frame of thickness 2 has
// sides 36 high.
void InterfacePainter::frame(Rect r, Vec4 c, float t) {
    rect({r.x, r.y, r.width, t}, c);
    rect({r.x, r.y + r.height - t, r.width, t}, c);
    rect({r.x, r.y + t, t, r.height - 2 * t}, c);
    rect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, c);
}

void InterfacePainter::text(std::string_view utf8, Vec2 pen, int pixelSize, Vec4 color) {
    // Laid out before the atlas height is read: layout may add glyphs and make the atlas taller,
    // and its fractions have to be multiplied by the height they refer to.
    const TextLayout l = m_atlas->layout(utf8, pixelSize);
    // The layout's fractions of the atlas as it is now, in pixels: they stay right as it grows.
    const Vec2 atlasSize(static_cast<float>(GlyphAtlas::kWidth), static_cast<float>(m_atlas->height()));
    // Positions are rounded to whole pixels so that linear filtering does not blur the glyphs;
    // their sizes are left as they are.
    for (const PlacedGlyph& g : l.glyphs)
        rect({std::round(pen.x + g.min.x), std::round(pen.y + g.min.y), g.max.x - g.min.x, g.max.y - g.min.y}, color,
             {g.uvMin * atlasSize, g.uvMax * atlasSize});
}

void InterfacePainter::textIn(std::string_view utf8, Rect r, int pixelSize, Vec4 color, float ax, float ay) {
    // Rows are measured with the same atlas advances and pixel size that draw them, so the widths
    // used for aligning fit the glyphs.
    const auto rows = wrapText(utf8, r.width, [&](char32_t c) { return m_atlas->advance(c, pixelSize); });
    // An empty string places no glyphs; the layout is wanted for its ascent and descent alone.
    const TextLayout metrics = m_atlas->layout("", pixelSize);
    const float lineHeight = static_cast<float>(pixelSize) * 1.2f;
    const float block = lineHeight * static_cast<float>(rows.size());
    // The first baseline sits one ascent below the block's top.
    float top = r.y + r.height - (r.height - block) * (1 - ay);
    // The spare height of a line is split evenly above and below the glyphs. With ascent 16,
    // descent 4 and a line height of 24 the baseline lies 16 + 2 = 18 below the top of the row.
    const float baseline = metrics.ascent + (lineHeight - metrics.ascent - metrics.descent) * 0.5f;
    for (const WrappedLine& row : rows) {
        // `top` is the upper edge of the current row and moves down by a line each time. In a box
        // 100 high at y 0, two rows of size 20 make a block of 48; with ay 0.5 it starts at 100 -
        // 52 × 0.5 = 74 and ends at 26.
        text(row.text, {r.x + (r.width - row.width) * ax, top - baseline}, pixelSize, color);
        top -= lineHeight;
    }
}

void InterfacePainter::scissor(const Rect* clip) {
    // The scissor applies when GL draws, not when vertices are queued, so what is waiting has to
    // be drawn under the old clip first.
    flush();
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // GL counts the scissor box from the bottom-left, so `clip` must already be in that origin.
    glScissor(static_cast<GLint>(std::floor(clip->x)), static_cast<GLint>(std::floor(clip->y)),
              static_cast<GLsizei>(std::ceil(clip->width)), static_cast<GLsizei>(std::ceil(clip->height)));
}

// Canvases come first and the overlay on top of them; either is skipped when the engine has no
// such system.
void InterfacePainter::draw(const platform::Engine& engine, int width, int height) {
    begin(width, height);
    if (const auto* ui = engine.findSystem<platform::ui::InterfaceSystem>()) {
        for (platform::ui::Graphic* g : ui->graphicsInDrawOrder()) {
            const platform::GameObject& o = g->gameObject();
            const Rect r = platform::ui::screenRect(o);
            Vec4 colour = toVec(g->color);
            // A button that cannot be pressed shows its graphic in the disabled tint.
            if (const auto* b = o.getComponentInParent<platform::ui::Button>();
                b && !b->interactable && b->targetGraphic.get() == g)
                colour *= toVec(b->disabledColor);
            const auto* outline = o.getComponent<platform::ui::Outline>();
            const bool outlined = outline && outline->isActiveAndEnabled();
            const auto* canvas = platform::ui::rootCanvasOf(o);
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            if (g->isText()) {
                const auto& t = static_cast<const platform::ui::Text&>(*g);
                // Font sizes follow the canvas scale, 14 at scale 1.5 giving 21, and never drop
                // below one pixel.
                const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * scale)));
                const int a = static_cast<int>(t.alignment);
                // The alignment counts along rows of three from the top left: the remainder gives
                // the column and the quotient the row. Value 5 gives ax 1 and ay 0.5, the right
                // end of the middle row.
                const float ax = static_cast<float>(a % 3) * 0.5f, ay = 1 - static_cast<float>(a / 3) * 0.5f;
                // The outline is four copies of the text shifted diagonally, queued before the
                // text so that it covers them. Its colour is tested apart from the text's, so an
                // invisible text can still show an outline.
                if (outlined && !invisible(toVec(outline->effectColor))) {
                    const Vec2 d = outline->effectDistance * scale;
                    for (Vec2 o2 : {Vec2(d.x, d.y), Vec2(-d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, -d.y)})
                        textIn(t.text, {r.x + o2.x, r.y + o2.y, r.width, r.height}, size, toVec(outline->effectColor),
                               ax, ay);
                }
                if (!invisible(colour)) textIn(t.text, r, size, colour, ax, ay);
                continue;
            }
            // Whatever is not text is taken to be an Image without a check, so a new kind of
            // Graphic needs its own branch before this cast.
            const auto& img = static_cast<const platform::ui::Image&>(*g);
            const platform::ui::Sprite* sprite = img.sprite.get();
            Rect shown = r;
            if (img.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
                // The picture shrinks along one axis to keep its proportions and is centred in
                // what is left. A square sprite in a 200 × 100 rectangle becomes 100 × 100, moved
                // 50 to the right.
                const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
                if (r.width / std::max(r.height, 1e-3f) > aspect)
                    shown.width = r.height * aspect;
                else
                    shown.height = r.width / aspect;
                shown.x += (r.width - shown.width) / 2;
                shown.y += (r.height - shown.height) / 2;
            }
            // Queued before the picture so that it lies underneath: one plain rectangle, shifted
            // by the effect distance.
            if (outlined && !invisible(toVec(outline->effectColor))) {
                const Vec2 d = outline->effectDistance * scale;
                rect({shown.x + d.x, shown.y + d.y, shown.width, shown.height}, toVec(outline->effectColor));
            }
            // Comes after the outline, which may be visible on its own, and before spriteRect(),
            // so a picture that is not seen takes no room in the sheet.
            if (invisible(colour)) continue;
            const SheetRect uv = sprite ? spriteRect(*sprite) : whiteRect();
            if (img.type == platform::ui::ImageType::Filled) {
                // The fill yields triangle corners in the unit square, and each serves twice:
                // scaled into `shown` as a position and mixed between the ends of `uv` as a
                // texture coordinate. The picture is therefore cut off by the fill, not squeezed.
                for (Vec2 p : fillTriangles(img.fillMethod, img.fillOrigin, img.fillClockwise, img.fillAmount())) {
                    const Vec2 t = glm::mix(uv.min, uv.max, p);
                    m_vertices.insert(m_vertices.end(), {shown.x + p.x * shown.width, shown.y + p.y * shown.height, t.x,
                                                         t.y, colour.r, colour.g, colour.b, colour.a});
                }
            } else if (const auto corners = platform::ui::screenCorners(o); corners[0].y != corners[1].y) {
                // Taken when the two bottom corners differ in height, which rect() could not show,
                // as its sides stay parallel to the screen's.
                quad(corners, colour, uv); // a turned picture (the mission arrow) turns on screen too
            } else {
                rect(shown, colour, uv);
            }
        }
    }
    if (const auto* overlay = engine.findSystem<platform::ui::Overlay>()) {
        const float h = static_cast<float>(height);
        for (const auto& item : overlay->items()) {
            // Overlay rectangles have their origin at the top-left; the screen's is at the bottom-left.
            const Rect r{item.rect.x, h - item.rect.y - item.rect.height, item.rect.width, item.rect.height};
            // The clip is turned over like the rectangle: on a screen 600 high, an item at y 10
            // with height 30 gets y 560.
            const Rect clip{item.clip.x, h - item.clip.y - item.clip.height, item.clip.width, item.clip.height};
            // For the first item this also draws the queued canvases, which must not be clipped.
            scissor(&clip);
            const Vec4 c = toVec(item.color);
            if (item.kind == platform::ui::Overlay::Item::Kind::Box) {
                // The item's alpha fades the box, its border and its caption together: alpha 0.8
                // gives a black background of 0.4.
                rect(r, Vec4(0, 0, 0, 0.5f) * Vec4(1, 1, 1, c.a));
                frame(r, Vec4(1, 1, 1, 0.4f) * c, 1);
                if (!item.text.empty()) textIn(item.text, {r.x, r.y + r.height - 22, r.width, 20}, 14, c, 0.5f, 0.5f);
            } else {
                textIn(item.text, r, 14, c, 0, 1);
            }
            // Draws the item while its clip still holds, then lifts it, so no later item or pass
            // inherits the scissor.
            scissor(nullptr);
        }
    }
    // Needed for the canvases when the overlay has no items; otherwise the queue is already empty
    // and this does nothing.
    flush();
    glDisable(GL_BLEND);
}

void InterfacePainter::drawFps(double frameSeconds, int width, int height) {
    begin(width, height);
    char buffer[64];
    // A frame time of zero or less prints 0 fps instead of dividing by it; 0.02 s prints "50 fps,
    // 20.0 ms".
    std::snprintf(buffer, sizeof buffer, "%.0f fps, %.1f ms", frameSeconds > 0 ? 1.0 / frameSeconds : 0.0,
                  frameSeconds * 1000.0);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    constexpr float kBoxWidth = 170;
    rect({w - kBoxWidth - 6, h - 32, kBoxWidth, 26}, {0, 0, 0, 0.55f});
    text(buffer, {w - kBoxWidth + 2, h - 25}, 16, {1, 1, 0.6f, 1});
    flush();
    glDisable(GL_BLEND);
}

void InterfacePainter::drawControlsHint(std::string_view lines, float alpha, int width, int height) {
    // Returns before begin(), so a faded-out hint leaves the GL state untouched.
    if (alpha <= 0) return;
    begin(width, height);
    // Low in the middle of the screen: clear of the bars at the top left and of the view's centre.
    const float w = std::min(static_cast<float>(width) - 20, 900.0f);
    const int size = height < 500 ? 13 : 17;
    const float lineHeight = static_cast<float>(size) * 1.2f;
    // Wrapped here just to count the rows for the box. The width, size and line height must equal
    // those textIn() uses below, or the text would not fit the box: three rows at size 17 give 3 ×
    // 20.4 + 16 = 77.2.
    const auto rows = wrapText(lines, w - 24, [&](char32_t c) { return m_atlas->advance(c, size); });
    const float boxHeight = lineHeight * static_cast<float>(rows.size()) + 16;
    const Rect box{(static_cast<float>(width) - w) / 2, static_cast<float>(height) * 0.12f, w, boxHeight};
    rect(box, {0, 0, 0, 0.5f * alpha});
    textIn(lines, {box.x + 12, box.y + 8, box.width - 24, box.height - 16}, size, {1, 1, 1, alpha}, 0.5f, 0.5f);
    flush();
    glDisable(GL_BLEND);
}

// Queues the dimming, the panel and its border in that order and leaves the drawing to the caller,
// who adds the contents, flushes and turns blending off.
void InterfacePainter::beginCard(int width, int height, Rect card, float dim, Vec4 fill) {
    begin(width, height);
    rect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0, 0, dim});
    rect(card, fill);
    frame(card, {1, 1, 1, 0.3f}, 2);
}

void InterfacePainter::drawPauseCard(int width, int height, bool inGame, int langId) {
    const PauseCardLayout l = pauseCardLayout(width, height, inGame);
    const PauseWords words = pauseWords(langId);
    beginCard(width, height, l.card, 0.45f, {0.09f, 0.13f, 0.18f, 0.94f});
    rect(l.resume, {0.2f, 0.5f, 0.35f, 1});
    rect(l.quit, {0.55f, 0.22f, 0.2f, 1});
    // The title takes a strip from 80 to 20 pixels below the card's top. That clears the buttons
    // in both layouts: it starts at 196 above the card's bottom in a game, where they end at 156,
    // and at 120 otherwise, where they end at 80.
    textIn(words.title, {l.card.x, l.card.y + l.card.height - 80, l.card.width, 60}, 30, {1, 1, 1, 1}, 0.5f, 0.5f);
    textIn(words.resume, l.resume, 20, {1, 1, 1, 1}, 0.5f, 0.5f);
    textIn(words.quit, l.quit, 20, {1, 1, 1, 1}, 0.5f, 0.5f);
    if (l.inGame) {
        rect(l.restart, {0.2f, 0.35f, 0.55f, 1});
        rect(l.title, {0.2f, 0.35f, 0.55f, 1});
        textIn(words.restart, l.restart, 20, {1, 1, 1, 1}, 0.5f, 0.5f);
        textIn(words.toTitle, l.title, 20, {1, 1, 1, 1}, 0.5f, 0.5f);
    }
    flush();
    glDisable(GL_BLEND);
}

// The layout alone decides where things go. Button fill and border are queued before the labels,
// or they would cover "Skip"; the countdown is aligned left while the other texts are centred.
void InterfacePainter::drawAdvertCard(std::string_view placement, float remaining, int width, int height) {
    const AdvertCardLayout l = advertCardLayout(width, height);
    beginCard(width, height, l.card, 0.8f, {0.12f, 0.12f, 0.14f, 0.97f});
    rect(l.skip, {0.3f, 0.3f, 0.34f, 1});
    frame(l.skip, {1, 1, 1, 0.5f}, 1);
    textIn("Advertisement", l.title, 30, {1, 1, 1, 1}, 0.5f, 0.5f);
    textIn(placement, l.placement, 18, {0.75f, 0.8f, 0.9f, 1}, 0.5f, 0.5f);
    textIn(advertCountdown(remaining), l.countdown, 18, {1, 1, 1, 0.8f}, 0, 0.5f);
    textIn("Skip", l.skip, 20, {1, 1, 1, 1}, 0.5f, 0.5f);
    flush();
    glDisable(GL_BLEND);
}

// Expects the same size and `inGame` as the card was drawn with. The flag is tested again for
// Restart and Title because outside a game their rectangles still lie within the smaller card,
// where no button is shown. A point on the card but off its buttons gives None, as does one
// outside it.
PauseChoice InterfacePainter::pauseCardHit(Vec2 pixel, int width, int height, bool inGame) const {
    const PauseCardLayout l = pauseCardLayout(width, height, inGame);
    if (l.resume.contains(pixel)) return PauseChoice::Resume;
    if (l.quit.contains(pixel)) return PauseChoice::Quit;
    if (l.inGame && l.restart.contains(pixel)) return PauseChoice::Restart;
    if (l.inGame && l.title.contains(pixel)) return PauseChoice::Title;
    return PauseChoice::None;
}

} // namespace app::window
