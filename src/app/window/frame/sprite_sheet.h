#pragma once
// SpriteSheet: the interface's pictures packed into one RGBA picture, so that the interface can draw
// them, its plain colours and its text from one texture in one draw.

#include "platform/core/math.h"

#include <cstdint>
#include <vector>

namespace app::window {

/// Where a picture lies in a sheet, in its pixels (x from the left, y from row 0 up): the picture's
/// bottom-left corner at `min`, its top-right at `max`.
struct SheetRect {
    platform::Vec2 min{0}, max{0};
};

/// Pictures side by side in rows, each inside a one-pixel border that repeats its edge pixels: a
/// filtered read anywhere inside a picture gives what it would from a texture of its own clamped at
/// its edges. A white block comes first, for plain colours.
class SpriteSheet {
public:
    /// A sheet at least `width` pixels wide holding only the white block.
    explicit SpriteSheet(int width);

    /// Places a `w` × `h` picture (four bytes R, G, B, A a pixel, rows from the top, as ui::Sprite
    /// holds them) and says where it went. The sheet grows taller for new rows, and wider for a
    /// picture wider than it; what is already placed keeps its place. An empty picture takes no place
    /// (an empty rectangle).
    SheetRect add(const uint8_t* rgba, int w, int h);
    /// A point of the white block: any filtered read about it gives white.
    platform::Vec2 white() const { return m_white; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// width() × height() pixels of four bytes, from row 0 up (GL's first row).
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    /// True when pixels() changed since the last call to markUploaded().
    bool dirty() const { return m_dirty; }
    void markUploaded() { m_dirty = false; }

private:
    void resize(int width, int height);
    int m_width = 0, m_height = 0;
    int m_penX = 0, m_penY = 0, m_rowHeight = 0;
    std::vector<uint8_t> m_pixels;
    platform::Vec2 m_white{0};
    bool m_dirty = true;
};

} // namespace app::window
