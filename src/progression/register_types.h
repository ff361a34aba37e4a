#pragma once
// Registration of the progression components with the type registry.

namespace game {

/// Registers experience and the shop, after the engine's and the backpack's types. Safe to call more than once.
void registerProgressionTypes();

} // namespace game
