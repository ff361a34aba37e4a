#pragma once
// The screen bubble's picture: a light, see-through ring with a glint, drawn at load time.

#include "platform/ui/sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

/// The sprite name BubbleSystem's bubbles show.
constexpr std::string_view kBubbleSprite = "sprites/bubble";

/// The bubble picture for "sprites/bubble" (32 × 32: a clear middle, a pale rim, a glint at the top
/// left); nullptr and `error` for any other name.
std::shared_ptr<const platform::ui::Sprite> makeBubblePicture(std::string_view name, std::string& error);

/// Makes the asset library load "sprites/bubble" with makeBubblePicture.
void installBubblePicture();

} // namespace game
