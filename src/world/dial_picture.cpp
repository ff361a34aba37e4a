#include "world/dial_picture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 64;

// 0 outside `edge`, 1 inside, over one pixel's width (in units of the radius) so edges look round.
float inside(float d, float edge) { return std::clamp((edge - d) * kSize / 2.0f + 0.5f, 0.0f, 1.0f); }

float distance(float u, float v, float cu, float cv) { return std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv)); }

struct Rgb {
    float r, g, b;
};

// Moves `c` towards `to` by `amount`.
void blend(Rgb& c, Rgb to, float amount) {
    c.r += (to.r - c.r) * amount;
    c.g += (to.g - c.g) * amount;
    c.b += (to.b - c.b) * amount;
}

uint8_t byte(float c) { return static_cast<uint8_t>(std::lround(255 * std::clamp(c, 0.0f, 1.0f))); }

} // namespace

std::shared_ptr<const platform::ui::Sprite> makeDialPicture(std::string_view name, std::string& error) {
    return platform::ui::paintSprite(name, kDialSprite, kSize, error, [](int x, int y, uint8_t* p) {
        // u, v in -1..1 from the centre, v up.
        const float u = (static_cast<float>(x) + 0.5f) / (kSize / 2.0f) - 1;
        const float v = 1 - (static_cast<float>(y) + 0.5f) / (kSize / 2.0f);
        const float d = std::sqrt(u * u + v * v);
        Rgb c{0.08f, 0.1f, 0.3f};
        blend(c, {0.45f, 0.75f, 0.95f}, std::clamp(0.5f - v * kSize / 4.0f, 0.0f, 1.0f)); // the lower half is day
        blend(c, {1, 0.85f, 0.2f}, inside(distance(u, v, 0, -0.55f), 0.22f));
        // A crescent: a disc with a smaller one cut out of its side.
        blend(c, {0.92f, 0.92f, 0.8f},
              inside(distance(u, v, 0, 0.55f), 0.2f) * (1 - inside(distance(u, v, 0.1f, 0.6f), 0.17f)));
        blend(c, {0.95f, 0.95f, 0.95f}, inside(d, 1.0f) - inside(d, 0.9f));
        p[0] = byte(c.r);
        p[1] = byte(c.g);
        p[2] = byte(c.b);
        p[3] = byte(0.9f * inside(d, 1.0f));
    });
}

void installDialPicture() { platform::ui::addSpriteRecipe(std::string(kDialSprite), makeDialPicture); }

} // namespace game
