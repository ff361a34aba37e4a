#pragma once
// Registration of every engine folder's types, for game folders and executables to call first.

namespace platform {

/// Registers the component and record types of every engine folder and their asset loaders. Idempotent.
void registerTypes();

} // namespace platform
