#pragma once
// Registration of the interface toolkit's types and its sprite loader.

namespace platform::ui {

/// Registers the canvas, layout, graphics and button components, and the loader of "sprites/<name>"
/// pictures. Idempotent.
void registerTypes();

} // namespace platform::ui
