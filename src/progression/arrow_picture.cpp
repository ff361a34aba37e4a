#include "progression/arrow_picture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 32;

// How far (in pixels, positive inside) the point u, v lies within the arrow: a head of a triangle
// pointing down and a shaft above it.
float insideArrow(float u, float v) {
    // The head: tip at v = 1, base at v = 14, half width 13 at the base.
    const float headDown = 14.5f - v, headSide = 13 * (v - 1) / 13.5f - std::abs(u), headTip = v - 1;
    const float head = std::min({headDown + 0.5f, headSide, headTip});
    // The shaft: 10 wide, from the head to v = 30.
    const float shaft = std::min({5 - std::abs(u), 30 - v, v - 13});
    return std::max(head, shaft);
}

} // namespace

std::shared_ptr<const platform::ui::Sprite> makeMissionArrow(std::string_view name, std::string& error) {
    return platform::ui::paintSprite(name, kMissionArrowSprite, kSize, error, [](int x, int y, uint8_t* p) {
        // u across from the middle column; v up from the bottom row (rows run from the top).
        const float u = static_cast<float>(x) + 0.5f - kSize / 2.0f;
        const float v = static_cast<float>(kSize - 1 - y) + 0.5f;
        const float depth = insideArrow(u, v);
        // A dark rim two pixels wide keeps the arrow readable over sky and sand.
        const float light = std::clamp(depth - 1.5f, 0.0f, 1.0f);
        p[0] = p[1] = static_cast<uint8_t>(std::lround(40 + 215 * light));
        p[2] = static_cast<uint8_t>(std::lround(40 + 175 * light));
        p[3] = static_cast<uint8_t>(std::lround(255 * std::clamp(depth + 0.5f, 0.0f, 1.0f)));
    });
}

void installMissionArrow() { platform::ui::addSpriteRecipe(std::string(kMissionArrowSprite), makeMissionArrow); }

} // namespace game
