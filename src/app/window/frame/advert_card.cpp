/*
 * Works out the advert card's rectangles, centred on the screen, and its countdown text.
 */
#include "app/window/frame/advert_card.h"

#include <algorithm>
#include <cmath>

namespace app::window {

AdvertCardLayout advertCardLayout(int width, int height) {
    const float w = std::min(480.0f, static_cast<float>(width) * 0.9f), h = 260;
    const float x = (static_cast<float>(width) - w) / 2, y = (static_cast<float>(height) - h) / 2;
    AdvertCardLayout l;
    l.card = {x, y, w, h};
    l.title = {x, y + h - 80, w, 60};
    l.placement = {x, y + h - 130, w, 40};
    // Ends 160 pixels short of the card's right edge, 20 before Skip begins.
    l.countdown = {x + 20, y + 24, w - 180, 56};
    l.skip = {x + w - 140, y + 24, 120, 56};
    return l;
}

std::string advertCountdown(float remainingSeconds) {
    // Rounds up: 0.2 s left reads 1.
    const int whole = std::max(1, static_cast<int>(std::ceil(remainingSeconds)));
    return "Ends in " + std::to_string(whole) + " s";
}

} // namespace app::window
