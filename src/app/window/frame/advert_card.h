#pragma once
// The advert card of a windowed run: where its parts sit and its countdown text (the desktop
// advertising service says when it shows; advert_input.h says what window events do meanwhile).

#include "platform/ui/rect.h"

#include <string>

namespace app::window {

/// Where the advert card and its parts sit on a screen of `width` × `height` pixels (bottom-left origin).
struct AdvertCardLayout {
    platform::ui::Rect card, title, placement, countdown, skip;
};
AdvertCardLayout advertCardLayout(int width, int height);

/// "Ends in N s", N counting whole seconds up, so the card never reads 0 while it is up.
std::string advertCountdown(float remainingSeconds);

} // namespace app::window
