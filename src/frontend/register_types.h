#pragma once
// Registration of the front-end components with the type registry.

namespace game {

/// Registers MenuManager. Safe to call more than once.
void registerFrontendTypes();

} // namespace game
