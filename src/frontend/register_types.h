#pragma once
// Registration of the front-end components with the type registry.

namespace game {

/// Registers MenuManager, Localization and LocalTranslate. Safe to call more than once.
void registerFrontendTypes();

} // namespace game
