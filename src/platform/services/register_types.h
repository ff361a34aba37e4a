#pragma once
// The services folder's entry in the per-folder type registration.

namespace platform::services {

/// The services folder has no component types; kept so every engine folder is set up the same way.
void registerTypes();

} // namespace platform::services
