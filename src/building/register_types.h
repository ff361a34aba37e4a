#pragma once
// Registration of the building folder's components and records.

namespace game {

/// Registers the placement component, the preview's fit test and the piece record (after the inventory's). Idempotent.
void registerBuildingTypes();

} // namespace game
