#pragma once
// Registration of the survival components with the type registry.

namespace game {

/// Registers PlayerVitals, WaterSystem, BubbleSystem and Bubble (and the engine types they name)
/// and installs the bubble picture. Safe to call more than once.
void registerSurvivalTypes();

} // namespace game
