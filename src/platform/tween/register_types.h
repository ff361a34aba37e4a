#pragma once
// The tween folder's entry in the per-folder type registration.

namespace platform::tween {

/// The tween folder has no component types; kept so every engine folder is set up the same way.
void registerTypes();

} // namespace platform::tween
