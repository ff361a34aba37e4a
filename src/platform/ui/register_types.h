#pragma once
// Registration of the interface toolkit's types and its sprite loader.

namespace platform::ui {

/// Registers Canvas, RectTransform, Image, Text, Outline and Button, and the loader of
/// "sprites/<name>" pictures. Idempotent.
void registerTypes();

} // namespace platform::ui
