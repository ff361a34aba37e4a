#pragma once
// What window events do while the advert card is up: Esc or Skip ends it, and the game hears none.

union SDL_Event;

namespace app::window {

struct ScreenMapping;

/// What one window event does while the card is up.
enum class AdvertInput {
    PassOn,  ///< the window handles it as usual (quit, window changes, F11, F3)
    Swallow, ///< the card covers the game, so the game does not hear it
    Skip,    ///< Esc, or a click or touch on Skip: end the advert now
};
AdvertInput advertCardInput(const SDL_Event& event, const ScreenMapping& screen);

} // namespace app::window
