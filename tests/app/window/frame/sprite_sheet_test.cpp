#include "app/window/frame/sprite_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using app::window::SheetRect;
using app::window::SpriteSheet;

// A w × h picture whose pixel (x, y from the top) is (x, y, picture, 255).
std::vector<uint8_t> picture(int w, int h, uint8_t id) {
    std::vector<uint8_t> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.insert(p.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), id, 255});
    return p;
}

std::array<uint8_t, 4> at(const SpriteSheet& s, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(s.width()) + static_cast<size_t>(x)) * 4;
    return {s.pixels()[i], s.pixels()[i + 1], s.pixels()[i + 2], s.pixels()[i + 3]};
}

// Every pixel of the picture's rectangle, and of the one-pixel border about it, holds the nearest
// pixel of the picture, its top row highest.
void expectPlaced(const SpriteSheet& s, const SheetRect& r, int w, int h, uint8_t id) {
    ASSERT_EQ(r.max.x - r.min.x, static_cast<float>(w));
    ASSERT_EQ(r.max.y - r.min.y, static_cast<float>(h));
    const int x0 = static_cast<int>(r.min.x), y0 = static_cast<int>(r.min.y);
    ASSERT_GE(x0, 1);
    ASSERT_GE(y0, 1);
    ASSERT_LE(x0 + w + 1, s.width());
    ASSERT_LE(y0 + h + 1, s.height());
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) {
            const int px = std::clamp(x, 0, w - 1), py = h - 1 - std::clamp(y, 0, h - 1);
            const std::array<uint8_t, 4> want{static_cast<uint8_t>(px), static_cast<uint8_t>(py), id, 255};
            ASSERT_EQ(at(s, x0 + x, y0 + y), want) << "picture " << int(id) << " at " << x << ", " << y;
        }
}

TEST(SpriteSheet, PicturesKeepTheirPlacesWithRepeatedEdgesAsTheSheetGrows) {
    SpriteSheet sheet(40);
    // The white block reads white all about its middle.
    const platform::Vec2 w = sheet.white();
    for (int dy = -1; dy <= 0; ++dy)
        for (int dx = -1; dx <= 0; ++dx)
            EXPECT_EQ(at(sheet, static_cast<int>(w.x) + dx, static_cast<int>(w.y) + dy),
                      (std::array<uint8_t, 4>{255, 255, 255, 255}));
    struct Placed {
        SheetRect rect;
        int w, h;
    };
    std::vector<Placed> placed;
    // Enough to fill several rows and grow the sheet taller, then one wider than the sheet.
    const std::array<std::array<int, 2>, 7> sizes{{{16, 16}, {16, 16}, {3, 70}, {16, 16}, {9, 2}, {1, 1}, {60, 5}}};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [pw, ph] = sizes[i];
        const auto pixels = picture(pw, ph, static_cast<uint8_t>(i));
        placed.push_back({sheet.add(pixels.data(), pw, ph), pw, ph});
        EXPECT_TRUE(sheet.dirty());
        sheet.markUploaded();
        for (size_t j = 0; j <= i; ++j)
            expectPlaced(sheet, placed[j].rect, placed[j].w, placed[j].h, static_cast<uint8_t>(j));
    }
    EXPECT_GE(sheet.width(), 62);
    // No two pictures (borders included) overlap.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const SheetRect &a = placed[i].rect, &b = placed[j].rect;
            const bool apart = a.max.x + 1 <= b.min.x - 1 || b.max.x + 1 <= a.min.x - 1 || a.max.y + 1 <= b.min.y - 1 ||
                               b.max.y + 1 <= a.min.y - 1;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    EXPECT_EQ(at(sheet, static_cast<int>(w.x), static_cast<int>(w.y)), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    const SheetRect none = sheet.add(nullptr, 0, 5);
    EXPECT_EQ(none.min, none.max);
    EXPECT_FALSE(sheet.dirty());
}

} // namespace
