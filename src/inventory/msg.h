#pragma once
// Msg: one on-screen notice (text, seconds fully visible, optional picture).

#include "platform/core/asset.h"
#include "platform/core/descriptor.h"
#include "platform/ui/sprite.h"

#include <string>

namespace game {

/// Created by a producer and owned by MessageManager's queue until shown.
struct Msg {
    static void describe(platform::Descriptor<Msg>& d);

    /// A text-only notice with the shortest display time.
    Msg() : Msg(std::string()) {}
    /// A notice of `count` beside `_itemSprite`, fully visible for `dutartion` + 0.5 seconds.
    Msg(std::string count, float dutartion, platform::Asset<platform::ui::Sprite> _itemSprite)
        : timer(dutartion + 0.5f), text(std::move(count)), itemSprite(std::move(_itemSprite)) {}
    /// A notice of `showedText` alone, fully visible for 0.5 seconds.
    explicit Msg(std::string showedText) : timer(0.5f), text(std::move(showedText)) {}

    /// Seconds between the fade-in and the fade-out. [Units: s]
    float timer;
    std::string text;
    /// Shown beside the text; may be none.
    platform::Asset<platform::ui::Sprite> itemSprite;
};

} // namespace game
