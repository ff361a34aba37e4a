/*
 * Draws a square picture for an item kind in code and serves it to the sprite loader by name. A
 * name enters at loadItemPicture, which turns the part after the prefix back into a kind;
 * generateItemPicture then takes the tile colour from the kind's material and asks glyphCovers,
 * pixel by pixel, whether the mark for its use lies there. itemPictureName builds the names that
 * loadItemPicture reads, so their spelling rules must change together. No picture is kept here:
 * each successful call builds a new sprite.
 */
#include "inventory/item_pictures.h"

#include "platform/core/asset.h"
#include "platform/ui/register_types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {

constexpr std::string_view kPrefix = "sprites/items/";

// Channels run from 0 to 1 and become bytes only when toByte writes a pixel.
struct Rgb {
    float r, g, b;
};

// Tile colour per material, in the order of ItemMaterial.
constexpr std::array<Rgb, 16> kMaterialColours{{
    {0.59f, 0.39f, 0.20f}, // Wood
    {0.50f, 0.50f, 0.50f}, // Stone
    {0.67f, 0.71f, 0.77f}, // Metal
    {0.18f, 0.18f, 0.20f}, // Coal
    {0.88f, 0.80f, 0.20f}, // Sulfur
    {0.35f, 0.86f, 0.90f}, // Diamond
    {0.88f, 0.78f, 0.55f}, // Sand
    {0.27f, 0.67f, 0.24f}, // Plant
    {0.31f, 0.51f, 0.78f}, // Fish
    {0.12f, 0.43f, 0.27f}, // Seaweed
    {0.75f, 0.24f, 0.24f}, // Meat
    {0.94f, 0.47f, 0.12f}, // Flare
    {0.24f, 0.55f, 0.90f}, // Water
    {0.94f, 0.82f, 0.24f}, // Fruit
    {0.78f, 0.31f, 0.47f}, // Cloth
    {0.90f, 0.35f, 0.12f}, // Fire
}};

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The glyph covers (u, v) in -1..1 (v up) for the kind's use; windows and doors cut their own shapes.
bool glyphCovers(const ItemKindInfo& kind, std::string_view name, float u, float v) {
    const float au = std::abs(u), av = std::abs(v);
    switch (kind.use) {
    case ItemUse::Nothing:
        return au + av <= 0.55f; // a raw chunk
    case ItemUse::FreePlacement:
        // Blocks are a hollow square, which sets them apart from the filled square of other free
        // pieces.
        if (contains(name, "BLOCK")) return std::max(au, av) <= 0.5f && std::max(au, av) >= 0.3f;
        return std::max(au, av) <= 0.5f;
    case ItemUse::FloorPiece:
        return au <= 0.6f && v >= -0.5f && v <= -0.2f;
    case ItemUse::WallPiece: {
        if (au > 0.45f || av > 0.6f) return false;
        // The window is a hole centred at v = 0.15, from -0.05 to 0.35, so wall remains above and
        // below it.
        if (contains(name, "WINDOW")) return !(au < 0.2f && std::abs(v - 0.15f) < 0.2f);
        // The doorway has no lower limit of its own, so it runs to the wall's bottom edge. The
        // kind DOOR never gets here, as its use is DoorPiece.
        if (contains(name, "DOOR")) return !(au < 0.2f && v < 0.25f);
        return true;
    }
    case ItemUse::RoofPiece:
        // A triangle with its tip at v = 0.5; at the base, v = -0.4, it reaches 0.9 * 0.7 = 0.63
        // to each side.
        return v >= -0.4f && v <= 0.5f && au <= (0.5f - v) * 0.7f;
    case ItemUse::DoorPiece:
        // The excluded small square around (0.15, 0) is left in the tile colour, as a knob.
        return au <= 0.3f && av <= 0.6f && !(std::abs(u - 0.15f) < 0.06f && std::abs(v) < 0.06f);
    case ItemUse::Weapon: {
        const bool handle = std::abs(u + v) <= 0.12f && au <= 0.6f && av <= 0.6f;
        const bool head = u >= 0.05f && u <= 0.55f && v >= 0.15f && v <= 0.45f;
        return handle || head;
    }
    case ItemUse::Eat: {
        const float r2 = u * u + v * v;
        // The lower half of a disc of radius 0.6 is the bowl, and a thin, slightly wider bar is
        // its rim.
        if (contains(name, "SOUP")) return (r2 <= 0.36f && v <= 0.0f) || (au <= 0.65f && std::abs(v) <= 0.06f);
        // Cooked food carries grill marks.
        if (contains(name, "HEAT")) return r2 <= 0.25f && std::abs(std::fmod(v + 1.0f, 0.3f) - 0.15f) > 0.05f;
        // Inside the disc v + 1 stays positive, so fmod repeats evenly every 0.3; the gaps are
        // centred at v = -0.25, 0.05 and 0.35.
        return r2 <= 0.25f;
    }
    case ItemUse::Drink:
        // A drop: a disc of radius 0.4 below, and a triangle narrowing from half-width 0.4 at v =
        // 0.1 to a point at v = 0.6.
        return u * u + (v + 0.15f) * (v + 0.15f) <= 0.16f || (v >= 0.1f && v <= 0.6f && au <= (0.6f - v) * 0.8f);
    case ItemUse::FishingRod:
        return std::abs(u - v) <= 0.1f && au <= 0.6f;
    case ItemUse::FlareGun:
        return (au <= 0.12f && av <= 0.6f) || (av <= 0.12f && au <= 0.6f);
    }
    return false;
}

// Clamping comes first because a value outside 0..1 would wrap in the cast; 0.5 becomes 128.
uint8_t toByte(float x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); }

} // namespace

// Only A to Z are changed, without the locale, so underscores stay and loadItemPicture can reverse
// the result.
std::string itemPictureName(ItemType type) {
    const std::string_view name = itemTypeName(type);
    if (name.empty()) return {};
    std::string out(kPrefix);
    for (char c : name)
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return out;
}

bool isItemPictureName(std::string_view name) { return name.starts_with(kPrefix); }

std::shared_ptr<const platform::ui::Sprite> generateItemPicture(ItemType type) {
    const ItemKindInfo* kind = itemKindInfo(type);
    if (!kind) return nullptr;
    const std::string_view name = itemTypeName(type);
    // The material's number is the row, so a new ItemMaterial needs its colour at the same
    // position in the table.
    const Rgb tile = kMaterialColours[static_cast<size_t>(kind->material)];
    // Weighted towards green, as the eye is: wood gives about 0.43 and gets a light glyph, stone
    // gives 0.50 and gets a dark one.
    const float luminance = 0.3f * tile.r + 0.59f * tile.g + 0.11f * tile.b;
    // The glyph is a light mark on dark tiles and a dark mark on light ones.
    const Rgb glyph = luminance < 0.45f ? Rgb{0.6f + 0.4f * tile.r, 0.6f + 0.4f * tile.g, 0.6f + 0.4f * tile.b}
                                        : Rgb{0.35f * tile.r, 0.35f * tile.g, 0.35f * tile.b};
    const Rgb rim{0.6f * tile.r, 0.6f * tile.g, 0.6f * tile.b};

    auto sprite = std::make_shared<platform::ui::Sprite>();
    sprite->name = itemPictureName(type);
    sprite->width = sprite->height = kItemPictureSize;
    sprite->rgba.resize(static_cast<size_t>(kItemPictureSize * kItemPictureSize * 4));
    constexpr float half = kItemPictureSize / 2.0f;
    constexpr float corner = 5.0f;
    for (int y = 0; y < kItemPictureSize; ++y) {
        for (int x = 0; x < kItemPictureSize; ++x) {
            // Sampling at pixel centres keeps the tile symmetric: columns 0 and 31 both lie 15.5
            // from the middle.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Distance outside the rounded square's inner corner box, for the rounded corners.
            const float cx = std::max(std::abs(px - half) - (half - corner), 0.0f);
            const float cy = std::max(std::abs(py - half) - (half - corner), 0.0f);
            const float out = std::sqrt(cx * cx + cy * cy);
            uint8_t* p = &sprite->rgba[static_cast<size_t>((y * kItemPictureSize + x) * 4)];
            // Pixel (0, 0) is 4.5 past the inner box on both axes, so out is about 6.4 and it
            // stays transparent; pixel (1, 1) gives about 4.95 and belongs to the rim.
            if (out > corner) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            const bool edge =
                out > corner - 2.0f || std::abs(px - half) > half - 2.0f || std::abs(py - half) > half - 2.0f;
            // Rows run from the top; the glyph's v points up.
            const float u = (px - half) / half, v = (half - py) / half;
            // The rim is tested first, so a glyph can never break the two-pixel border.
            const Rgb c = edge ? rim : glyphCovers(*kind, name, u, v) ? glyph : tile;
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = 255;
        }
    }
    return sprite;
}

std::shared_ptr<const platform::ui::Sprite> loadItemPicture(std::string_view name, std::string& error) {
    // This test also guards the substr calls below, which throw if the name is shorter than the
    // prefix.
    if (!isItemPictureName(name)) {
        error = "'" + std::string(name) + "' is not an item picture (they are named sprites/items/<kind>)";
        return nullptr;
    }
    std::string upper(name.substr(kPrefix.size()));
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    // A bare prefix leaves an empty string, which matches no kind and ends in the error below.
    const std::optional<ItemType> type = itemTypeFromName(upper);
    if (!type) {
        error = "no item kind '" + std::string(name.substr(kPrefix.size())) + "' for the picture '" +
                std::string(name) + "'";
        return nullptr;
    }
    return generateItemPicture(*type);
}

void installItemPictureLoader() { platform::ui::addSpriteRecipe(std::string(kPrefix), loadItemPicture); }

} // namespace game
