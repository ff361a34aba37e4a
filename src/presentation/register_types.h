#pragma once
// Registration of the presentation components with the type registry.

namespace game {

/// Registers TouchPad (and the engine types it names). Safe to call more than once.
void registerPresentationTypes();

} // namespace game
