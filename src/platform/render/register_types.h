#pragma once
// Registration of the render-state types and the material loader.

namespace platform::render {

/// Registers the cameras, lights, renderers, particles, lines, effects, animators and scene render
/// settings, and the loader of "materials/<name>". Idempotent.
void registerTypes();

} // namespace platform::render
