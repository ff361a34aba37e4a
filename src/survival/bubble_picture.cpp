#include "survival/bubble_picture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 32;

// 0 outside `edge`, 1 inside, over one pixel's width (in units of the radius) so rims look round.
float inside(float d, float edge) { return std::clamp((edge - d) * kSize / 2.0f + 0.5f, 0.0f, 1.0f); }

} // namespace

std::shared_ptr<const platform::ui::Sprite> makeBubblePicture(std::string_view name, std::string& error) {
    return platform::ui::paintSprite(name, kBubbleSprite, kSize, error, [](int x, int y, uint8_t* p) {
        // u, v in -1..1 from the centre, v up.
        const float u = (static_cast<float>(x) + 0.5f) / (kSize / 2.0f) - 1;
        const float v = 1 - (static_cast<float>(y) + 0.5f) / (kSize / 2.0f);
        const float d = std::sqrt(u * u + v * v);
        // Mostly clear inside, thickening towards a pale rim, as a film of water seen edge-on.
        const float film = 0.1f + 0.35f * d * d * d * d;
        const float rim = inside(d, 1.0f) - inside(d, 0.82f);
        const float gu = u + 0.38f, gv = v - 0.4f;
        const float glint = inside(std::sqrt(gu * gu + gv * gv), 0.2f);
        const float alpha = std::max({film * inside(d, 1.0f), 0.8f * rim, 0.95f * glint});
        const float white = std::max(glint, rim * 0.6f);
        p[0] = static_cast<uint8_t>(std::lround(255 * (0.78f + 0.22f * white)));
        p[1] = static_cast<uint8_t>(std::lround(255 * (0.9f + 0.1f * white)));
        p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(255 * alpha));
    });
}

void installBubblePicture() { platform::ui::addSpriteRecipe(std::string(kBubbleSprite), makeBubblePicture); }

} // namespace game
