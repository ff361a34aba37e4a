#pragma once
// Registration of the survival components with the type registry.

namespace game {

/// Registers the vital bars, water volumes and screen bubbles, after the engine's types, and installs
/// the bubble picture. Safe to call more than once.
void registerSurvivalTypes();

} // namespace game
