/*
 * Paints flag sprites in code instead of loading image files. loadFlagPicture() cuts the language
 * code off the sprite name, looks up its painter and samples that at each pixel to fill an RGBA
 * buffer. Painters work in 0 to 1 coordinates, so they don't depend on the picture's size.
 */
#include "frontend/flag_pictures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

namespace {

constexpr std::string_view kPrefix = "sprites/flags/";

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{200, 16, 46};
constexpr Rgb kBlue{1, 33, 105};

/// A flag as a colour per point: u across from 0 (left) to 1, v down from 0 (top) to 1.
using Painter = std::function<Rgb(float u, float v)>;

// Splits t into three equal bands: 0.5 gives b. Passing v makes horizontal stripes, passing u
// vertical ones.
Rgb stripes(float t, Rgb a, Rgb b, Rgb c) { return t < 1.0f / 3 ? a : t < 2.0f / 3 ? b : c; }

// A simplified union flag: diagonals, then the broad cross, each white edged with red.
Rgb unionFlag(float u, float v) {
    const float x = (u - 0.5f) * 1.5f, y = v - 0.5f; // 3:2 aspect as a square
    const float diag = std::min(std::abs(x - y), std::abs(x + y));
    const float cross = std::min(std::abs(x), std::abs(y));
    // The order of the tests layers the flag: the cross covers the diagonals, and each red core is
    // tested before its wider white edge. At x = 0.1, y = 0.12 the diagonal alone would give red
    // (0.02), but the cross distance of 0.1 makes it white.
    if (cross < 0.07f) return kRed;
    if (cross < 0.12f) return kWhite;
    if (diag < 0.05f) return kRed;
    if (diag < 0.1f) return kWhite;
    return kBlue;
}

Rgb portugal(float u, float v) {
    // Scaling by the 3:2 aspect keeps the emblem round; it is centred on the border between the
    // two fields.
    const float dx = (u - 0.4f) * 1.5f, dy = v - 0.5f;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r < 0.2f && r > 0.15f) return {255, 225, 0};
    if (r <= 0.15f) return r < 0.1f ? kWhite : kRed;
    return u < 0.4f ? Rgb{0, 102, 0} : Rgb{255, 0, 0};
}

Rgb japan(float u, float v) {
    const float dx = (u - 0.5f) * 1.5f, dy = v - 0.5f;
    return dx * dx + dy * dy < 0.3f * 0.3f ? Rgb{188, 0, 45} : kWhite;
}

// The table is static, so the returned pointer stays valid after the call.
const Painter* painterFor(std::string_view code) {
    static const std::array<std::pair<std::string_view, Painter>, 6> flags{{
        {"en", unionFlag},
        {"ru",
         [](float, float v) {
             return stripes(v, kWhite, {0, 57, 166}, {213, 43, 30});
         }},
        {"pt", portugal},
        {"de",
         [](float, float v) {
             return stripes(v, {0, 0, 0}, {221, 0, 0}, {255, 206, 0});
         }},
        {"it",
         [](float u, float) {
             return stripes(u, {0, 146, 70}, kWhite, {206, 43, 55});
         }},
        {"ja", japan},
    }};
    for (const auto& [c, painter] : flags)
        if (c == code) return &painter;
    return nullptr;
}

} // namespace

std::shared_ptr<const platform::ui::Sprite> loadFlagPicture(std::string_view name, std::string& error) {
    // The clamp matters because substr throws when it starts past the end; a name shorter than the
    // prefix yields an empty code instead.
    const std::string_view code = name.substr(std::min(name.size(), kPrefix.size()));
    const Painter* paint = name.starts_with(kPrefix) ? painterFor(code) : nullptr;
    if (!paint) {
        error = "no flag named '" + std::string(name) + "' (en, ru, pt, de, it or ja)";
        return nullptr;
    }
    auto sprite = std::make_shared<platform::ui::Sprite>();
    sprite->name = std::string(name);
    sprite->width = kFlagWidth;
    sprite->height = kFlagHeight;
    sprite->rgba.reserve(static_cast<size_t>(kFlagWidth * kFlagHeight * 4));
    for (int y = 0; y < kFlagHeight; ++y)
        for (int x = 0; x < kFlagWidth; ++x) {
            // Samples pixel centres: across 48 pixels u runs from about 0.01 to 0.99, evenly
            // inside both edges.
            const Rgb c =
                (*paint)((static_cast<float>(x) + 0.5f) / kFlagWidth, (static_cast<float>(y) + 0.5f) / kFlagHeight);
            sprite->rgba.insert(sprite->rgba.end(), {c.r, c.g, c.b, 255});
        }
    return sprite;
}

void installFlagPictures() { platform::ui::addSpriteRecipe(std::string(kPrefix), loadFlagPicture); }

} // namespace game
