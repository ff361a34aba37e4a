#pragma once
// Registration of the gathering components: crates, spawners, the hook, aeroplanes and air crates, the
// look-at interactions, banana trees, the chest and its key.

namespace game {

/// Registers the gathering components, after the engine's and the types they use. Safe to call more
/// than once.
void registerGatheringTypes();

} // namespace game
