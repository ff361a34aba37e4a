#pragma once
// Registration of the save component with the type registry.

namespace game {

/// Registers SaveLoad. Safe to call more than once.
void registerSaveTypes();

} // namespace game
