#pragma once
// Registration of the progression components with the type registry.

namespace game {

/// Registers experience, the shop, the missions and their arrow, after the engine's, the backpack's and the
/// languages' types. Safe to call more than once.
void registerProgressionTypes();

} // namespace game
