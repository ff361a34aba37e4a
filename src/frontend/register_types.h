#pragma once
// Registration of the front-end components with the type registry.

namespace game {

/// Registers MenuManager, Localization, LocalTranslate and the adverts (after the backpack and vitals types;
/// the progression types register this folder's first). Safe to call more than once.
void registerFrontendTypes();

} // namespace game
