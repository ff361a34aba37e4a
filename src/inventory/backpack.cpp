/*
 * Index-based access to the slots; emptying one nulls its reference and keeps the vector's length,
 * so the other slots keep their indices and stay lined up with their counts.
 */
#include "inventory/backpack.h"

#include "inventory/item.h"

namespace game {

void Backpack::describe(platform::Descriptor<Backpack>& d) {
    d.field("items", &Backpack::items)
        .field("itemsOriginal", &Backpack::itemsOriginal)
        .field("count", &Backpack::count)
        .field("countRes", &Backpack::countRes);
}

Item* Backpack::GetItemById(int id) const {
    if (id < 0 || static_cast<size_t>(id) >= items.size()) return nullptr;
    return items[static_cast<size_t>(id)].get();
}

void Backpack::DeleteById(int id) {
    if (id < 0 || static_cast<size_t>(id) >= items.size()) return;
    items[static_cast<size_t>(id)] = nullptr;
}

} // namespace game
