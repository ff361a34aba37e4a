#pragma once
// The clock dial's picture: a disc with the day half (and its sun) below and the night half (and its
// moon) above, drawn at load time. Turned by the clock, it brings the sun up at noon.

#include "platform/ui/sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

/// The sprite name of the clock dial.
constexpr std::string_view kDialSprite = "sprites/dayNightDial";

/// The dial picture for "sprites/dayNightDial" (64 × 64); nullptr and `error` for any other name.
std::shared_ptr<const platform::ui::Sprite> makeDialPicture(std::string_view name, std::string& error);

/// Makes the asset library load "sprites/dayNightDial" with makeDialPicture.
void installDialPicture();

} // namespace game
