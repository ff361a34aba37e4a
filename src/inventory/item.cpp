#include "inventory/item.h"

namespace game {

void Item::describe(platform::Descriptor<Item>& d) {
    // Naming the base lets button bindings and Ref<Component> fields accept this type.
    d.field("itemType", &Item::itemType)
        .field("itemPrefab", &Item::itemPrefab)
        .field("sprite", &Item::sprite)
        .field("numWeapon", &Item::numWeapon)
        .field("isWeapon", &Item::isWeapon);
}

} // namespace game
