#pragma once
// Registration of the combat components with the type registry.

namespace game {

/// Registers FirstPersonController (with its look controller, bobs and field-of-view kick) and
/// swayc, and the engine types they name. Safe to call more than once.
void registerCombatTypes();

} // namespace game
