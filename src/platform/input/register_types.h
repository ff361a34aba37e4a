#pragma once
// Registration of the input folder's types with the engine.

namespace platform::input {

/// Idempotent; input has no scene components, so this only keeps every folder alike.
void registerTypes();

} // namespace platform::input
