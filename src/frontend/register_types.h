#pragma once
// Registration of the front-end components with the type registry.

namespace game {

/// Registers MenuManager and the adverts (after the types they use). Safe to call more than once.
void registerFrontendTypes();

} // namespace game
