#pragma once
// Registration of the presentation components with the type registry.

namespace game {

/// Registers the touch look pad, the ambient props and the interface effects, after the engine's types. Safe to call
/// more than once.
void registerPresentationTypes();

} // namespace game
