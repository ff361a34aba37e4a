/*
 * Places the advert card mid-screen, words its countdown and decides what a window event does
 * while it is up. advertCardInput works the layout out anew from the current screen size for each
 * event, so the area that counts as Skip follows a resize.
 */
#include "app/window/advert_card.h"

#include "app/window/input_bridge.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app::window {

AdvertCardLayout advertCardLayout(int width, int height) {
    // A screen 1000 pixels wide gives a card 480 wide, one of 400 gives 360.
    const float w = std::min(480.0f, static_cast<float>(width) * 0.9f), h = 260;
    const float x = (static_cast<float>(width) - w) / 2, y = (static_cast<float>(height) - h) / 2;
    AdvertCardLayout l;
    l.card = {x, y, w, h};
    l.title = {x, y + h - 80, w, 60};
    l.placement = {x, y + h - 130, w, 40};
    l.countdown = {x + 20, y + 24, w - 180, 56};
    l.skip = {x + w - 140, y + 24, 120, 56};
    return l;
}

std::string advertCountdown(float remainingSeconds) {
    // 2.1 s reads 3; zero or less reads 1.
    const int whole = std::max(1, static_cast<int>(std::ceil(remainingSeconds)));
    return "Ends in " + std::to_string(whole) + " s";
}

AdvertInput advertCardInput(const SDL_Event& e, const ScreenMapping& screen) {
    const AdvertCardLayout l = advertCardLayout(screen.pixelWidth, screen.pixelHeight);
    switch (e.type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
    case SDL_CONTROLLERDEVICEADDED:
        return AdvertInput::PassOn;
    case SDL_KEYDOWN: {
        const SDL_Scancode code = e.key.keysym.scancode;
        // A repeat from a held Esc goes on to the next line and is swallowed, so a new press is
        // needed.
        if (code == SDL_SCANCODE_ESCAPE && !e.key.repeat) return AdvertInput::Skip;
        return code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F3 ? AdvertInput::PassOn : AdvertInput::Swallow;
    }
    case SDL_MOUSEBUTTONDOWN: {
        const platform::Vec2 p = screen.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        return e.button.button == SDL_BUTTON_LEFT && l.skip.contains(p) ? AdvertInput::Skip : AdvertInput::Swallow;
    }
    case SDL_FINGERDOWN: {
        // SDL gives touches as 0..1 from the top left, while the card counts pixels from the
        // bottom: 0.9 down a screen 1000 high is y 100.
        const platform::Vec2 p{e.tfinger.x * static_cast<float>(screen.pixelWidth),
                               (1 - e.tfinger.y) * static_cast<float>(screen.pixelHeight)};
        return l.skip.contains(p) ? AdvertInput::Skip : AdvertInput::Swallow;
    }
    default:
        return AdvertInput::Swallow;
    }
}

} // namespace app::window
