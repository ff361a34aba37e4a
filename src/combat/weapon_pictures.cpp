/*
 * Draws small weapon icons in code instead of loading image files. A request arrives through the
 * sprite recipe installed for the prefix, loadWeaponPicture looks its name up in kPictures, and
 * draw samples inkAt once per pixel to build the sprite. The shapes are plain geometry in a square
 * from -1 to 1, so they do not depend on the pixel size. Pictures that share a glyph differ only
 * in the colour of their head.
 */
#include "combat/weapon_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game {

namespace {

constexpr std::string_view kPrefix = "sprites/weapons/";

struct Rgb {
    float r, g, b;
};

enum class Glyph { Hand, Axe, Pick, Hook, Rod, FlareGun };

struct Picture {
    std::string_view name;
    Glyph glyph;
    Rgb head; ///< the working end: blade, point, hook or gun body
};

constexpr Rgb kWood{0.55f, 0.35f, 0.2f};
constexpr Rgb kStone{0.62f, 0.62f, 0.65f};
constexpr Rgb kMetal{0.85f, 0.87f, 0.92f};
constexpr Rgb kDiamond{0.45f, 0.92f, 0.98f};

// The names are what follows the prefix in a request. A new entry needs the array size raised, and
// the list in loadWeaponPicture's error text extended.
constexpr std::array<Picture, 10> kPictures{{
    {"hand", Glyph::Hand, {0.93f, 0.75f, 0.6f}},
    {"stone_axe", Glyph::Axe, kStone},
    {"metal_axe", Glyph::Axe, kMetal},
    {"diamond_axe", Glyph::Axe, kDiamond},
    {"wood_pick", Glyph::Pick, {0.8f, 0.62f, 0.4f}},
    {"metal_pick", Glyph::Pick, kMetal},
    {"diamond_pick", Glyph::Pick, kDiamond},
    {"hook", Glyph::Hook, {0.6f, 0.62f, 0.66f}},
    {"fishing_rod", Glyph::Rod, {0.9f, 0.9f, 0.9f}},
    {"flare_gun", Glyph::FlareGun, {0.95f, 0.45f, 0.1f}},
}};

enum class Ink { None, Handle, Head };

// Divided by the length of (ax, ay), its absolute value is the distance of (bx, by) from the line
// through the origin along (ax, ay). The thumb and the flare gun's grip use it that way.
float cross2(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// The diagonal haft from the lower left to (0.3, 0.3), for the axes and picks.
bool haft(float u, float v) {
    // Rotates the point by 45 degrees, so the slanted haft becomes an upright test: at most 0.08
    // to either side and between two ends along its length.
    const float along = (u + v) / std::sqrt(2.0f), across = (v - u) / std::sqrt(2.0f);
    return std::abs(across) <= 0.08f && along >= -0.95f && along <= 0.5f;
}

// What covers (u, v) in -1..1 (v up) for `glyph`.
Ink inkAt(Glyph glyph, float u, float v) {
    const float s2 = std::sqrt(2.0f);
    // Distances along the haft (d) and across it towards the upper left (n), from the haft's top end.
    const float d = (u + v) / s2 - 0.45f, n = (v - u) / s2;
    // Within a glyph the order of the tests decides which ink wins where parts overlap; the axe
    // and pick heads are tested before the haft and so cover it.
    switch (glyph) {
    case Glyph::Hand: {
        // An ellipse centred at (0, -0.2), about 0.45 wide and 0.4 high to each side.
        const bool palm = (u * u) / 0.2f + ((v + 0.2f) * (v + 0.2f)) / 0.16f <= 1;
        bool finger = false;
        for (int i = 0; i < 4; ++i) {
            // Centres fall at -0.33, -0.11, 0.11 and 0.33; the middle two fingers reach 0.67, the
            // outer two 0.55.
            const float cx = -0.33f + 0.22f * static_cast<float>(i), top = 0.55f + (i == 1 || i == 2 ? 0.12f : 0);
            finger = finger || (std::abs(u - cx) <= 0.085f && v >= -0.1f && v <= top);
        }
        // A slanted strip through (-0.45, -0.2); 0.61 is the length of its direction (0.5, 0.35).
        const bool thumb = std::abs(cross2(0.5f, 0.35f, u + 0.45f, v + 0.2f)) / 0.61f <= 0.09f && u <= -0.1f &&
                           u >= -0.75f && v >= -0.3f;
        return palm || finger || thumb ? Ink::Head : Ink::None;
    }
    case Glyph::Axe: {
        // A blade fanning out across the haft's top, towards the upper left.
        if (n >= 0.05f && n <= 0.7f && std::abs(d) <= 0.1f + 0.35f * n) return Ink::Head;
        return haft(u, v) ? Ink::Handle : Ink::None;
    }
    case Glyph::Pick: {
        // A bar across the haft's top, curving back down at both points.
        const float bend = d + 0.45f * n * n;
        // The bar thins from a half thickness of 0.11 in the middle to about 0.009 at its ends.
        // Dividing by 0.85, more than the 0.78 limit, keeps the thickness above zero there.
        if (std::abs(n) <= 0.78f && std::abs(bend) <= 0.11f * (1 - std::abs(n) / 0.85f)) return Ink::Head;
        return haft(u, v) ? Ink::Handle : Ink::None;
    }
    case Glyph::Hook: {
        const bool shank = std::abs(u - 0.2f) <= 0.07f && v >= -0.25f && v <= 0.7f;
        const bool eye = std::abs(std::hypot(u - 0.2f, v - 0.75f) - 0.14f) <= 0.05f;
        const float r = std::hypot(u + 0.1f, v + 0.25f);
        // The lower half of a ring of radius 0.3 around (-0.1, -0.25). Its ends lie at u = 0.2 and
        // u = -0.4, where the shank and the barb continue it, so these numbers must move together.
        const bool bend = std::abs(r - 0.3f) <= 0.07f && v <= -0.25f;
        const bool barb = std::abs(u + 0.4f) <= 0.06f && v >= -0.25f && v <= 0.05f;
        return shank || eye || bend || barb ? Ink::Head : Ink::None;
    }
    case Glyph::Rod: {
        const float along = (u + v) / s2, across = (v - u) / s2;
        // The rod tapers from a half width of about 0.09 at the butt to 0.03 at the tip.
        if (std::abs(across) <= 0.045f + 0.03f * (0.6f - along) && along >= -0.95f && along <= 1.1f) return Ink::Handle;
        if (std::abs(u - 0.72f) <= 0.025f && v <= 0.7f && v >= -0.45f) return Ink::Head; // the line
        if (std::hypot(u + 0.3f, v + 0.15f) <= 0.14f) return Ink::Head;                  // the reel
        return Ink::None;
    }
    case Glyph::FlareGun: {
        const bool barrel = u >= -0.55f && u <= 0.75f && v >= 0.05f && v <= 0.4f;
        const bool grip =
            std::abs(cross2(0.25f, -0.75f, u + 0.4f, v - 0.05f)) / 0.79f <= 0.16f && v <= 0.05f && v >= -0.7f;
        const bool muzzle = u >= 0.6f && u <= 0.8f && v >= 0.0f && v <= 0.45f;
        // Tested first because the muzzle overlaps the barrel's end; it takes the handle colour to
        // stand out from the body.
        if (muzzle) return Ink::Handle;
        return barrel || grip ? Ink::Head : Ink::None;
    }
    }
    return Ink::None;
}

// Clamps before scaling, so an out-of-range colour cannot wrap; 0.55 becomes 140.
uint8_t toByte(float x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); }

std::shared_ptr<const platform::ui::Sprite> draw(const Picture& picture) {
    constexpr int n = kWeaponPictureSize;
    // The whole grid is inked before any colouring, since the rim test looks at neighbours on all
    // sides, including rows further down.
    std::vector<Ink> ink(static_cast<size_t>(n * n), Ink::None);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / (n / 2.0f) - 1;
            const float v = 1 - (static_cast<float>(y) + 0.5f) / (n / 2.0f); // rows run from the top
            // Sampling 10 percent wider shrinks the shape a little: at 32 pixels only the
            // outermost pixel centres, at about 1.07, fall outside the square, which leaves room
            // for the rim.
            ink[static_cast<size_t>(y * n + x)] = inkAt(picture.glyph, u * 1.1f, v * 1.1f);
        }
    auto sprite = std::make_shared<platform::ui::Sprite>();
    sprite->name = std::string(kPrefix) + std::string(picture.name);
    sprite->width = sprite->height = n;
    sprite->rgba.assign(static_cast<size_t>(n * n * 4), 0);
    // Every inked pixel gets its colour; an empty one beside ink a dark rim, so the shape reads on any backdrop.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Ink here = ink[static_cast<size_t>(y * n + x)];
            uint8_t* p = &sprite->rgba[static_cast<size_t>((y * n + x) * 4)];
            if (here == Ink::None) {
                bool beside = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        // The bounds come first; without them a neighbour past the left or right
                        // edge would read a pixel of another row.
                        beside = beside || (sx >= 0 && sy >= 0 && sx < n && sy < n &&
                                            ink[static_cast<size_t>(sy * n + sx)] != Ink::None);
                    }
                // Pixels with no ink beside them keep the zeros from assign and stay fully
                // transparent.
                if (beside) p[0] = p[1] = p[2] = 20, p[3] = 230;
                continue;
            }
            const Rgb c = here == Ink::Head ? picture.head : kWood;
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = 255;
        }
    return sprite;
}

} // namespace

// The rest of the name must match an entry exactly. Each successful call draws a new sprite and
// leaves error untouched.
std::shared_ptr<const platform::ui::Sprite> loadWeaponPicture(std::string_view name, std::string& error) {
    if (name.starts_with(kPrefix)) {
        const std::string_view key = name.substr(kPrefix.size());
        for (const Picture& picture : kPictures)
            if (picture.name == key) return draw(picture);
    }
    error = "no weapon picture '" + std::string(name) +
            "' (they are sprites/weapons/ hand, stone_axe, metal_axe, diamond_axe, wood_pick, metal_pick, "
            "diamond_pick, hook, fishing_rod or flare_gun)";
    return nullptr;
}

void installWeaponPictureLoader() { platform::ui::addSpriteRecipe(std::string(kPrefix), loadWeaponPicture); }

} // namespace game
