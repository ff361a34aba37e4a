#pragma once
// Item: the scene's definition of one item kind, shared by reference by the backpack's slots.

#include "inventory/item_type.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/ui/sprite.h"

namespace game {

/// A definition of a kind: its slot picture and how the hand holds it; the backpack never copies it.
class Item final : public platform::Component {
public:
    static void describe(platform::Descriptor<Item>& d);

    ItemType itemType = ItemType::FOOD;
    /// A template of the item's world object; read by no operation here.
    platform::Ref<platform::GameObject> itemPrefab;
    /// The picture a backpack slot holding this kind shows.
    platform::Asset<platform::ui::Sprite> sprite;
    /// The weapon number handed to the player's hand when the item is dropped.
    int numWeapon = 0;
    /// True for kinds held in the hand as a weapon or tool.
    bool isWeapon = false;
};

} // namespace game
