/*
 * Checks how SDL events are sorted while the advert card is up: those that skip it, those it
 * swallows and those passed on. The clicks and touches are aimed with the rectangles of
 * advertCardLayout, so the test follows the button if the layout moves. Each position is converted
 * from pixels with y up to what SDL would report for kScreen.
 */
#include "app/window/advert_input.h"

#include "app/window/frame/advert_card.h"
#include "app/window/input_bridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using app::window::advertCardInput;
using app::window::advertCardLayout;
using app::window::AdvertInput;

// A 640 × 360 window drawn at twice the pixels (a high-DPI screen).
const app::window::ScreenMapping kScreen{640, 360, 1280, 720};

// Clicks and touches reach the same button by different coordinates, so a mapping that is wrong
// for one of them fails on its own row.
TEST(AdvertCard, SkipsOnEscOrSkipAndKeepsOtherInputFromTheGame) {
    const auto l = advertCardLayout(kScreen.pixelWidth, kScreen.pixelHeight);
    // Window points (top-left origin, half the pixels) over the Skip button and over the card's middle.
    const int skipX = static_cast<int>(l.skip.center().x / 2), skipY = static_cast<int>((720 - l.skip.center().y) / 2);
    // Dividing by 2 is the ratio of 1280 pixels to 640 points, and 720 - y turns a height from the
    // bottom into one from the top.
    const int cardX = static_cast<int>(l.card.center().x / 2), cardY = static_cast<int>((720 - l.card.center().y) / 2);
    auto event = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // `repeat` is 0 for a first press and non-zero for the events of a key kept down.
    auto key = [&](SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e = event(SDL_KEYDOWN);
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        return e;
    };
    auto click = [&](Uint8 button, int x, int y) {
        SDL_Event e = event(SDL_MOUSEBUTTONDOWN);
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Takes fractions of the window, 0 to 1 from the top left, not points or pixels.
    auto touch = [&](float x, float y) {
        SDL_Event e = event(SDL_FINGERDOWN);
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    struct Case {
        const char* name;
        SDL_Event event;
        AdvertInput expected;
    };
    // The rows come in pairs that differ in one thing: Esc fresh or repeating, left or right
    // button, on Skip or off it. A failure thus points at the condition that broke.
    const Case cases[] = {
        {"Esc", key(SDL_SCANCODE_ESCAPE), AdvertInput::Skip},
        {"a held Esc repeating", key(SDL_SCANCODE_ESCAPE, 1), AdvertInput::Swallow},
        {"a movement key", key(SDL_SCANCODE_W), AdvertInput::Swallow},
        {"the fullscreen key", key(SDL_SCANCODE_F11), AdvertInput::PassOn},
        {"the fps key", key(SDL_SCANCODE_F3), AdvertInput::PassOn},
        {"closing the window", event(SDL_QUIT), AdvertInput::PassOn},
        {"a left click on Skip", click(SDL_BUTTON_LEFT, skipX, skipY), AdvertInput::Skip},
        {"a right click on Skip", click(SDL_BUTTON_RIGHT, skipX, skipY), AdvertInput::Swallow},
        {"a left click on the card", click(SDL_BUTTON_LEFT, cardX, cardY), AdvertInput::Swallow},
        {"a touch on Skip", touch(l.skip.center().x / 1280, 1 - l.skip.center().y / 720), AdvertInput::Skip},
        {"a touch elsewhere", touch(0.02f, 0.02f), AdvertInput::Swallow},
        {"mouse motion", event(SDL_MOUSEMOTION), AdvertInput::Swallow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(advertCardInput(c.event, kScreen), c.expected);
    }
}

} // namespace
