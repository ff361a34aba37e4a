#pragma once
// Registration of the gathering components with the type registry.

namespace game {

/// Registers the look-at interactions, banana trees, the chest and its key, after the types they use.
/// Safe to call more than once.
void registerGatheringTypes();

} // namespace game
