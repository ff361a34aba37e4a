/*
 * Checks where the advert card and its parts sit, what its countdown says and which input events
 * skip it. The layout is in drawable pixels with y going up, while SDL gives mouse positions in
 * window points with y going down, so the input test takes button centres from advertCardLayout
 * and converts them before it builds events. Each event must then come back as Skip, Swallow or
 * PassOn.
 */
#include "app/window/advert_card.h"

#include "app/window/input_bridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using app::window::advertCardInput;
using app::window::advertCardLayout;
using app::window::AdvertInput;
using platform::ui::Rect;

// A 640 × 360 window drawn at twice the pixels (a high-DPI screen).
const app::window::ScreenMapping kScreen{640, 360, 1280, 720};

// Shared edges count as inside, and the comparison is exact, with no allowance for rounding.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(AdvertCard, SitsCentredWithItsPartsInsideTheCard) {
    // One landscape and one portrait size, since a card that fits the wide screen could still push
    // its parts out on the narrow one.
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{360, 640}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const auto l = advertCardLayout(w, h);
        EXPECT_FLOAT_EQ(l.card.center().x, static_cast<float>(w) / 2);
        EXPECT_FLOAT_EQ(l.card.center().y, static_cast<float>(h) / 2);
        for (const Rect& part : {l.title, l.placement, l.countdown, l.skip})
            EXPECT_TRUE(inside(part, l.card));
        EXPECT_LE(l.countdown.x + l.countdown.width, l.skip.x) << "the countdown must not run under Skip";
    }
}

// Seconds round up, so 2.01 reads 3 while an exact 3.0 stays 3. Time at or below zero is held at
// 1: rounding -0.5 up alone would give 0.
TEST(AdvertCard, CountsWholeSecondsUpAndNeverShowsZero) {
    EXPECT_EQ(app::window::advertCountdown(3.0f), "Ends in 3 s");
    EXPECT_EQ(app::window::advertCountdown(2.01f), "Ends in 3 s");
    EXPECT_EQ(app::window::advertCountdown(0.01f), "Ends in 1 s");
    EXPECT_EQ(app::window::advertCountdown(-0.5f), "Ends in 1 s");
}

TEST(AdvertCard, SkipsOnEscOrSkipAndKeepsOtherInputFromTheGame) {
    const auto l = advertCardLayout(kScreen.pixelWidth, kScreen.pixelHeight);
    // Window points (top-left origin, half the pixels) over the Skip button and over the card's middle.
    const int skipX = static_cast<int>(l.skip.center().x / 2), skipY = static_cast<int>((720 - l.skip.center().y) / 2);
    // The card's centre is at pixel (640, 360), which is window point (320, 180): halved for the
    // pixel ratio, with y first measured from the top.
    const int cardX = static_cast<int>(l.card.center().x / 2), cardY = static_cast<int>((720 - l.card.center().y) / 2);
    auto event = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    // SDL marks the key-down events of a held key with a non-zero repeat, which sets the first
    // press apart from those that follow.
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
    // SDL gives finger positions as fractions of the window from 0 to 1, so touches need no pixel
    // ratio, only the y flip done in the table below.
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
    // Skip takes a fresh Esc press, or a left click or touch on the button. A repeating Esc is
    // swallowed, so a key held since before the advert doesn't close it. The two function keys and
    // the quit event still go through, which keeps the window usable while the card is up.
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
