#pragma once
// Generated flag pictures for the language picker, served as "sprites/flags/<code>" (en, ru, pt, de, it, ja).

#include "platform/ui/sprite.h"

#include <memory>
#include <string_view>

namespace game {

/// Size of a flag picture. [Units: pixels]
inline constexpr int kFlagWidth = 48;
inline constexpr int kFlagHeight = 32;

/// The flag for "sprites/flags/<code>", or nullptr with `error` set for a code without a flag.
std::shared_ptr<const platform::ui::Sprite> loadFlagPicture(std::string_view name, std::string& error);
/// Makes the sprite loader serve the flags.
void installFlagPictures();

} // namespace game
