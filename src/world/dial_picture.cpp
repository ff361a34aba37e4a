#include "world/dial_picture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 64;

float inside(float d, float edge) { return platform::ui::roundEdge(d, edge, kSize); }

float distance(float u, float v, float cu, float cv) { return std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv)); }

// Moves `c` towards `to` by `amount`.
void blend(platform::Color& c, platform::Color to, float amount) {
    c.r += (to.r - c.r) * amount;
    c.g += (to.g - c.g) * amount;
    c.b += (to.b - c.b) * amount;
}

} // namespace

std::shared_ptr<const platform::ui::Sprite> makeDialPicture(std::string_view name, std::string& error) {
    if (name != kDialSprite) {
        error = "no sprite named '" + std::string(name) + "'";
        return nullptr;
    }
    return platform::ui::paintSprite(std::string(name), kSize, [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        platform::Color c{0.08f, 0.1f, 0.3f, 0.9f * inside(d, 1.0f)};
        blend(c, {0.45f, 0.75f, 0.95f, 1}, std::clamp(0.5f - v * kSize / 4.0f, 0.0f, 1.0f)); // the lower half is day
        blend(c, {1, 0.85f, 0.2f, 1}, inside(distance(u, v, 0, -0.55f), 0.22f));
        // A crescent: a disc with a smaller one cut out of its side.
        blend(c, {0.92f, 0.92f, 0.8f, 1},
              inside(distance(u, v, 0, 0.55f), 0.2f) * (1 - inside(distance(u, v, 0.1f, 0.6f), 0.17f)));
        blend(c, {0.95f, 0.95f, 0.95f, 1}, inside(d, 1.0f) - inside(d, 0.9f));
        return c;
    });
}

void installDialPicture() { platform::ui::addSpriteRecipe(std::string(kDialSprite), makeDialPicture); }

} // namespace game
