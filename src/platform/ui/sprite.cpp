/*
 * Produces square RGBA pictures from a sprite's name. loadSprite asks the recipe table first and
 * otherwise calls generateSprite, which derives a badge's colour from a hash of the name. The
 * table is shared by the whole process, so a recipe must be added before the names it covers are
 * loaded. paintSprite is a helper for recipes and does not consult the table.
 */
#include "platform/ui/sprite.h"

#include <cmath>
#include <map>

namespace platform::ui {

namespace {

constexpr std::string_view kPrefix = "sprites/";
constexpr int kSize = 16;

// 32-bit FNV-1a. Each char goes through uint8_t so that bytes above 127 hash alike whether char is
// signed or not, and the unsigned product wraps by definition.
uint32_t fnv1a(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

std::map<std::string, SpriteRecipe, std::greater<>>& recipes() {
    // Ordered from the longest-sorting prefix down, so that a more specific prefix is tried first.
    static std::map<std::string, SpriteRecipe, std::greater<>> r;
    return r;
}

} // namespace

// Adding a prefix that is already in the table replaces its recipe.
void addSpriteRecipe(std::string prefix, SpriteRecipe recipe) { recipes()[std::move(prefix)] = std::move(recipe); }

std::shared_ptr<const Sprite> paintSprite(std::string_view name, std::string_view expected, int size,
                                          std::string& error,
                                          const std::function<void(int x, int y, uint8_t* rgba)>& paint) {
    if (name != expected || size <= 0) {
        error = "no sprite named '" + std::string(name) + "'";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::string(name);
    s->width = s->height = size;
    // The new bytes are zero, so a pixel that `paint` leaves alone stays transparent black.
    s->rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            paint(x, y, &s->rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4]);
    return s;
}

std::shared_ptr<const Sprite> loadSprite(std::string_view name, std::string& error) {
    // The first match is final: if its recipe returns nullptr, neither a shorter prefix nor
    // generateSprite is tried.
    for (const auto& [prefix, recipe] : recipes())
        if (name.starts_with(prefix)) return recipe(name, error);
    return generateSprite(name, error);
}

std::shared_ptr<const Sprite> generateSprite(std::string_view name, std::string& error) {
    if (!name.starts_with(kPrefix) || name.size() == kPrefix.size()) {
        error = "no sprite named '" + std::string(name) + "' (sprites are named sprites/<name>)";
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    sprite->width = sprite->height = kSize;
    sprite->rgba.resize(size_t{kSize} * kSize * 4);

    // A disc in a colour drawn from the name, with a darker rim, on a transparent square; "white"
    // gives a plain opaque square so that tinted panels and bars can use it.
    const std::string_view base = name.substr(kPrefix.size());
    const uint32_t h = fnv1a(base);
    const bool plain = base == "white";
    // The mask leaves at most 191, so each channel lies within 64..255: never very dark, and never
    // past what a byte holds.
    const uint8_t r = plain ? 255 : static_cast<uint8_t>(64 + (h & 0xBF));
    const uint8_t g = plain ? 255 : static_cast<uint8_t>(64 + ((h >> 8) & 0xBF));
    const uint8_t b = plain ? 255 : static_cast<uint8_t>(64 + ((h >> 16) & 0xBF));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Half a pixel is added to measure from pixel centres, which run from -7.5 to 7.5 and
            // keep the disc symmetric.
            const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
            const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &sprite->rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            if (plain) {
                p[0] = p[1] = p[2] = p[3] = 255;
            } else if (d <= kSize / 2.0f) {
                // The rim is the outer 1.5 pixels of the radius of 8. Pixel (0, 7) lies about 7.52
                // from the centre and is rim; (0, 0) lies about 10.6 away and is transparent.
                const bool rim = d > kSize / 2.0f - 1.5f;
                p[0] = rim ? static_cast<uint8_t>(r / 2) : r;
                p[1] = rim ? static_cast<uint8_t>(g / 2) : g;
                p[2] = rim ? static_cast<uint8_t>(b / 2) : b;
                p[3] = 255;
            } else {
                p[0] = p[1] = p[2] = p[3] = 0;
            }
        }
    }
    return sprite;
}

} // namespace platform::ui
