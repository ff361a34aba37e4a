#pragma once
// The advert card of a windowed run: where its parts sit, its countdown text, and what window
// events do while it is up (the desktop advertising service says when it shows).

#include "platform/ui/rect.h"

#include <string>

union SDL_Event;

namespace app::window {

struct ScreenMapping;

/// Where the advert card and its parts sit on a screen of `width` × `height` pixels (bottom-left origin).
struct AdvertCardLayout {
    platform::ui::Rect card, title, placement, countdown, skip;
};
AdvertCardLayout advertCardLayout(int width, int height);

/// "Ends in N s", N counting whole seconds up, so the card never reads 0 while it is up.
std::string advertCountdown(float remainingSeconds);

/// What one window event does while the card is up.
enum class AdvertInput {
    PassOn,  ///< the window handles it as usual (quit, window changes, F11, F3)
    Swallow, ///< the card covers the game, so the game does not hear it
    Skip,    ///< Esc, or a click or touch on Skip: end the advert now
};
AdvertInput advertCardInput(const SDL_Event& event, const ScreenMapping& screen);

} // namespace app::window
