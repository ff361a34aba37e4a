#pragma once
// Registration of the inventory folder's components, records and item pictures.

namespace game {

/// Registers Item, Backpack, BackpackSystem, Msg and MessageManager (and the engine types their scenes
/// use), and makes "sprites/items/<kind>" load the generated item pictures. Idempotent.
void registerInventoryTypes();

} // namespace game
