#pragma once
// Generated pictures of what the hand holds, served to scene files as "sprites/weapons/<name>":
// hand, stone_axe, metal_axe, diamond_axe, wood_pick, metal_pick, diamond_pick, hook, fishing_rod, flare_gun.

#include "platform/ui/sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

/// Side of a generated weapon picture. [Units: pixels]
inline constexpr int kWeaponPictureSize = 32;

/// The picture named "sprites/weapons/<name>" (the same on every machine), or nullptr with `error` set.
std::shared_ptr<const platform::ui::Sprite> loadWeaponPicture(std::string_view name, std::string& error);
/// Makes the sprite loader serve the weapon pictures.
void installWeaponPictureLoader();

} // namespace game
