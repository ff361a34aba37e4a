#pragma once
// The prefs folder's entry in the per-folder type registration.

namespace platform::prefs {

/// The prefs folder has no component types; kept so every engine folder is set up the same way.
void registerTypes();

} // namespace platform::prefs
