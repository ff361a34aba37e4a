#pragma once
// Registers the navigation components with the type registry so scene files can name them.

namespace platform::navigation {

/// Registers the agent and the surface (and the physics types they build on). Safe to call more than once.
void registerTypes();

} // namespace platform::navigation
