#include "survival/bubble_picture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 32;

float inside(float d, float edge) { return platform::ui::roundEdge(d, edge, kSize); }

} // namespace

std::shared_ptr<const platform::ui::Sprite> makeBubblePicture(std::string_view name, std::string& error) {
    if (name != kBubbleSprite) {
        error = "no sprite named '" + std::string(name) + "'";
        return nullptr;
    }
    return platform::ui::paintSprite(std::string(name), kSize, [](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        // Mostly clear inside, thickening towards a pale rim, as a film of water seen edge-on.
        const float film = 0.1f + 0.35f * d * d * d * d;
        const float rim = inside(d, 1.0f) - inside(d, 0.82f);
        const float gu = u + 0.38f, gv = v - 0.4f;
        const float glint = inside(std::sqrt(gu * gu + gv * gv), 0.2f);
        const float alpha = std::max({film * inside(d, 1.0f), 0.8f * rim, 0.95f * glint});
        const float white = std::max(glint, rim * 0.6f);
        return platform::Color{0.78f + 0.22f * white, 0.9f + 0.1f * white, 1, alpha};
    });
}

void installBubblePicture() { platform::ui::addSpriteRecipe(std::string(kBubbleSprite), makeBubblePicture); }

} // namespace game
