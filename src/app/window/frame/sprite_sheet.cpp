#include "app/window/frame/sprite_sheet.h"

#include <algorithm>
#include <cstring>

namespace app::window {

namespace {

/// The sheet grows by whole steps of this many rows, so that a run of new pictures resizes it rarely.
constexpr int kGrowRows = 64;
constexpr int kWhiteSide = 4;

} // namespace

SpriteSheet::SpriteSheet(int width) {
    resize(std::max(width, kWhiteSide + 2), kGrowRows);
    const std::vector<uint8_t> white(static_cast<size_t>(kWhiteSide * kWhiteSide * 4), 255);
    const SheetRect r = add(white.data(), kWhiteSide, kWhiteSide);
    m_white = (r.min + r.max) * 0.5f;
}

void SpriteSheet::resize(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const size_t oldRow = static_cast<size_t>(m_width) * 4, newRow = static_cast<size_t>(width) * 4;
    for (int y = 0; y < std::min(m_height, height); ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * newRow, m_pixels.data() + static_cast<size_t>(y) * oldRow,
                    std::min(oldRow, newRow));
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
    m_dirty = true;
}

SheetRect SpriteSheet::add(const uint8_t* rgba, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    // With its border the picture takes (w + 2) × (h + 2) pixels.
    if (w + 2 > m_width) resize(w + 2, m_height);
    if (m_penX + w + 2 > m_width) {
        m_penX = 0;
        m_penY += m_rowHeight;
        m_rowHeight = 0;
    }
    if (m_penY + h + 2 > m_height) resize(m_width, (m_penY + h + 2 + kGrowRows - 1) / kGrowRows * kGrowRows);
    const int x0 = m_penX + 1, y0 = m_penY + 1;
    // Row y of the sheet (and its border) repeats the nearest pixel of the picture; the picture's
    // top row goes highest, so that row 0 up reads the picture bottom to top.
    for (int y = -1; y <= h; ++y) {
        const auto from = static_cast<size_t>(h - 1 - std::clamp(y, 0, h - 1));
        for (int x = -1; x <= w; ++x) {
            const auto fromX = static_cast<size_t>(std::clamp(x, 0, w - 1));
            const auto to = static_cast<size_t>(y0 + y) * static_cast<size_t>(m_width) + static_cast<size_t>(x0 + x);
            std::memcpy(&m_pixels[to * 4], rgba + (from * static_cast<size_t>(w) + fromX) * 4, 4);
        }
    }
    m_penX += w + 2;
    m_rowHeight = std::max(m_rowHeight, h + 2);
    m_dirty = true;
    return {{static_cast<float>(x0), static_cast<float>(y0)}, {static_cast<float>(x0 + w), static_cast<float>(y0 + h)}};
}

} // namespace app::window
