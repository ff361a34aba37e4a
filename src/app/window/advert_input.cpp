/*
 * Sorts window events while the advert card is up into those the window still handles, those that
 * end the advert and those dropped, testing clicks and touches against the Skip rectangle that
 * advertCardLayout gives for the current screen size.
 */
#include "app/window/advert_input.h"

#include "app/window/frame/advert_card.h"
#include "app/window/input_bridge.h"

#include <SDL.h>

namespace app::window {

AdvertInput advertCardInput(const SDL_Event& e, const ScreenMapping& screen) {
    const AdvertCardLayout l = advertCardLayout(screen.pixelWidth, screen.pixelHeight);
    switch (e.type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:
    case SDL_CONTROLLERDEVICEADDED:
        return AdvertInput::PassOn;
    case SDL_KEYDOWN: {
        const SDL_Scancode code = e.key.keysym.scancode;
        if (code == SDL_SCANCODE_ESCAPE && !e.key.repeat) return AdvertInput::Skip;
        return code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F3 ? AdvertInput::PassOn : AdvertInput::Swallow;
    }
    case SDL_MOUSEBUTTONDOWN: {
        // Mouse positions go through the mapping first, since the layout is in pixels with the
        // origin at the bottom left.
        const platform::Vec2 p = screen.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        return e.button.button == SDL_BUTTON_LEFT && l.skip.contains(p) ? AdvertInput::Skip : AdvertInput::Swallow;
    }
    case SDL_FINGERDOWN: {
        const platform::Vec2 p{e.tfinger.x * static_cast<float>(screen.pixelWidth),
                               (1 - e.tfinger.y) * static_cast<float>(screen.pixelHeight)};
        return l.skip.contains(p) ? AdvertInput::Skip : AdvertInput::Swallow;
    }
    // Key releases, mouse moves and button releases land here too.
    default:
        return AdvertInput::Swallow;
    }
}

} // namespace app::window
