#pragma once
// InterfacePainter: draws canvases (images with fills, texts, outlines), the immediate-mode overlay,
// the frame-rate overlay, the controls hint, the advert card and the pause card over the scene.

#include "app/window/frame/sprite_sheet.h"
#include "app/window/gl/gl_program.h"
#include "app/window/gl/gpu_mesh.h"
#include "app/window/text/glyph_atlas.h"
#include "platform/ui/rect.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Engine;
}
namespace platform::ui {
struct Sprite;
}

namespace app::window {

enum class PauseChoice { None, Resume, Restart, Title, Quit };

/// Where the pause card and its buttons sit on a screen of `width` × `height` pixels (bottom-left origin).
/// In a game the card also offers a restart and the title; on the title it has Resume and Quit only.
struct PauseCardLayout {
    platform::ui::Rect card, resume, quit, restart, title;
    bool inGame = false;
};
PauseCardLayout pauseCardLayout(int width, int height, bool inGame);

class InterfacePainter {
public:
    static std::unique_ptr<InterfacePainter> create(std::string& error);
    ~InterfacePainter();

    /// The running canvases in sort order, then the overlay's items.
    void draw(const platform::Engine& engine, int width, int height);
    /// "NN fps, N.N ms" in the top-right corner (the top-left holds the game's own labels).
    void drawFps(double frameSeconds, int width, int height);
    /// The controls hint's lines near the bottom of the screen, at opacity `alpha` (0..1).
    void drawControlsHint(std::string_view lines, float alpha, int width, int height);
    /// The dimmed screen with the pause card (resume, quit; in a game also restart and title), in the
    /// language numbered `langId`.
    void drawPauseCard(int width, int height, bool inGame, int langId = 0);
    /// Which button of the pause card holds `pixel` (bottom-left origin).
    PauseChoice pauseCardHit(platform::Vec2 pixel, int width, int height, bool inGame) const;
    /// The dimmed screen with the advert card: its placement, the seconds left and a Skip button.
    void drawAdvertCard(std::string_view placement, float remainingSeconds, int width, int height);

private:
    InterfacePainter() = default;
    void begin(int width, int height);
    /// Draws the vertices so far, after bringing the texture up to date with the glyphs and pictures.
    void flush();
    /// The texture's pixels under `r` (x from the left, y from its first row up) map onto `r`.
    void rect(platform::ui::Rect r, platform::Vec4 color, SheetRect uv);
    /// A rectangle of plain colour.
    void rect(platform::ui::Rect r, platform::Vec4 color);
    void frame(platform::ui::Rect r, platform::Vec4 color, float thickness);
    /// A whole picture over four corners (bottom-left, bottom-right, top-left, top-right), for turned images.
    void quad(const std::array<platform::Vec2, 4>& corners, platform::Vec4 color, SheetRect uv);
    /// Draws one line of text with its baseline's left end at `pen`.
    void text(std::string_view utf8, platform::Vec2 pen, int pixelSize, platform::Vec4 color);
    /// Text wrapped to the width of `r` and aligned by (ax, ay) in 0..1 (0 left/bottom): each line
    /// by ax, the block by ay; a block taller than `r` overflows it.
    void textIn(std::string_view utf8, platform::ui::Rect r, int pixelSize, platform::Vec4 color, float ax, float ay);
    /// Starts a modal card: the screen dimmed by `dim` (alpha), then the framed card in `fill`.
    void beginCard(int width, int height, platform::ui::Rect card, float dim, platform::Vec4 fill);
    void scissor(const platform::ui::Rect* clip);
    /// Where `sprite` lies in the texture (placed in the sheet on first use); the white block for
    /// a sprite without usable pixels.
    SheetRect spriteRect(const platform::ui::Sprite& sprite);
    /// The sheet's white block, where plain colours read.
    SheetRect whiteRect() const;
    /// Makes the texture hold the atlas's glyphs and the sheet's pictures as they are now.
    void updateTexture();

    std::unique_ptr<GlProgram> m_program;
    std::unique_ptr<GlyphAtlas> m_atlas;
    std::unique_ptr<DynamicBuffer> m_buffer;
    std::vector<float> m_vertices;
    // One texture holds everything the interface draws, so that a frame is one draw per clip: the
    // glyph atlas on the left (white, its coverage in alpha) and, one pixel to its right, the sheet.
    SpriteSheet m_sheet{256};
    unsigned m_texture = 0;
    int m_textureWidth = 0, m_textureHeight = 0; ///< [Units: px]
    std::map<const platform::ui::Sprite*, SheetRect> m_sprites;
    int m_width = 1, m_height = 1;
};

} // namespace app::window
