#pragma once
// Backpack: the slots (kind definition and unit count each) and the resource counters.

#include "inventory/item_type.h"
#include "platform/core/descriptor.h"
#include "platform/core/ref.h"

#include <vector>

namespace game {

class Item;

/// Plain record held by BackpackSystem; its arrays are laid out in the scene.
struct Backpack {
    static void describe(platform::Descriptor<Backpack>& d);

    /// The definition held in each slot, or none for an empty slot.
    std::vector<platform::Ref<Item>> items;
    /// The catalogue: searched in order when a kind first needs a slot.
    std::vector<platform::Ref<Item>> itemsOriginal;
    /// Units in each slot, parallel to items; 0 for an empty slot.
    std::vector<int> count;
    /// The resource counters, indexed by counter index.
    std::vector<int> countRes = std::vector<int>(kResourceCounterCount, 0);

    /// The definition in slot `id`, or nullptr when the slot is empty or there is no such slot.
    Item* GetItemById(int id) const;
    /// Empties slot `id` without touching its count (a slot outside the backpack is ignored).
    void DeleteById(int id);
};

} // namespace game
