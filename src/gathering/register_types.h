#pragma once
// Registration of the gathering components: crates, spawners, the hook, aeroplanes and air crates.

namespace game {

/// Registers the gathering components, after the engine's, the backpack's and progression's types. Safe to call more
/// than once.
void registerGatheringTypes();

} // namespace game
