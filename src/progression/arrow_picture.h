#pragma once
// The mission arrow's picture, drawn at load time.

#include "platform/ui/sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

/// The sprite name of the mission arrow.
constexpr std::string_view kMissionArrowSprite = "sprites/mission_arrow";

/// The arrow for "sprites/mission_arrow" (32 × 32, white with a dark rim, its tip at the bottom edge:
/// ArrowIndicator turns it by the bearing from the target to the player, the opposite of the way to go);
/// nullptr and `error` for any other name.
std::shared_ptr<const platform::ui::Sprite> makeMissionArrow(std::string_view name, std::string& error);

/// Makes the asset library load "sprites/mission_arrow" with makeMissionArrow.
void installMissionArrow();

} // namespace game
