#pragma once
// Registration of the combat components with the type registry.

namespace game {

/// Registers the first-person controller (with its look controller, bobs and field-of-view kick) and
/// the held-model sway, after the engine's types. Safe to call more than once.
void registerCombatTypes();

} // namespace game
