#include "world/dial_picture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int kSize = 64;

// 0 outside `edge`, 1 inside, over one pixel's width (in units of the radius) so edges look round.
float inside(float d, float edge) { return std::clamp((edge - d) * kSize / 2.0f + 0.5f, 0.0f, 1.0f); }

float distance(float u, float v, float cu, float cv) { return std::sqrt((u - cu) * (u - cu) + (v - cv) * (v - cv)); }

} // namespace

std::shared_ptr<const platform::ui::Sprite> makeDialPicture(std::string_view name, std::string& error) {
    if (name != kDialSprite) {
        error = "no sprite named '" + std::string(name) + "'";
        return nullptr;
    }
    auto s = std::make_shared<platform::ui::Sprite>();
    s->name = std::string(name);
    s->width = s->height = kSize;
    s->rgba.resize(size_t{kSize} * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // u, v in -1..1 from the centre, v up.
            const float u = (static_cast<float>(x) + 0.5f) / (kSize / 2.0f) - 1;
            const float v = 1 - (static_cast<float>(y) + 0.5f) / (kSize / 2.0f);
            const float d = std::sqrt(u * u + v * v);
            const float day = std::clamp(0.5f - v * kSize / 4.0f, 0.0f, 1.0f); // the lower half
            float r = 0.08f + day * (0.45f - 0.08f), g = 0.1f + day * (0.75f - 0.1f), b = 0.3f + day * (0.95f - 0.3f);
            const float sun = inside(distance(u, v, 0, -0.55f), 0.22f);
            r += (1.0f - r) * sun;
            g += (0.85f - g) * sun;
            b += (0.2f - b) * sun;
            // A crescent: a disc with a smaller one cut out of its side.
            const float moon = inside(distance(u, v, 0, 0.55f), 0.2f) * (1 - inside(distance(u, v, 0.1f, 0.6f), 0.17f));
            r += (0.92f - r) * moon;
            g += (0.92f - g) * moon;
            b += (0.8f - b) * moon;
            const float rim = inside(d, 1.0f) - inside(d, 0.9f);
            r += (0.95f - r) * rim;
            g += (0.95f - g) * rim;
            b += (0.95f - b) * rim;
            uint8_t* p = &s->rgba[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(255 * r));
            p[1] = static_cast<uint8_t>(std::lround(255 * g));
            p[2] = static_cast<uint8_t>(std::lround(255 * b));
            p[3] = static_cast<uint8_t>(std::lround(255 * 0.9f * inside(d, 1.0f)));
        }
    }
    return s;
}

void installDialPicture() { platform::ui::addSpriteRecipe(std::string(kDialSprite), makeDialPicture); }

} // namespace game
