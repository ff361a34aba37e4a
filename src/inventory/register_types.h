#pragma once
// Registration of the inventory folder's components, records and item pictures.

namespace game {

/// Registers the items, the backpack, the notice queue and their records (after the engine's types), and
/// makes "sprites/items/<kind>" load the generated item pictures. Idempotent.
void registerInventoryTypes();

} // namespace game
