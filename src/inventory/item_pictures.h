#pragma once
// Generated item pictures: a tile in the kind's material colour with a glyph for what the kind is used
// for, served to scene files as "sprites/items/<kind in lower case>" (for example "sprites/items/wood").

#include "inventory/item_type.h"
#include "platform/ui/sprite.h"

#include <memory>
#include <string>
#include <string_view>

namespace game {

/// Side of a generated item picture. [Units: pixels]
inline constexpr int kItemPictureSize = 32;

/// The asset name of `type`'s picture ("sprites/items/block_stone"), or "" for a number that is no kind.
std::string itemPictureName(ItemType type);
/// The picture of `type` (the same on every machine), or nullptr for a number that is no kind.
std::shared_ptr<const platform::ui::Sprite> generateItemPicture(ItemType type);
/// The picture named "sprites/items/<kind>", or nullptr with `error` set when the name is no kind.
std::shared_ptr<const platform::ui::Sprite> loadItemPicture(std::string_view name, std::string& error);
/// True for names under "sprites/items/".
bool isItemPictureName(std::string_view name);
/// Makes the sprite loader serve item pictures and pass every other name to the interface toolkit's own.
void installItemPictureLoader();

} // namespace game
