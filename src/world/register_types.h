#pragma once
// Registration of the world cycle components with the type registry.

namespace game {

/// Registers the weather, the clock and the sleep (and the dial's picture), after the engine's types. Safe to call more than once.
void registerWorldTypes();

} // namespace game
