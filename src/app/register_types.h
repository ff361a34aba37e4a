#pragma once
// Registration of every component type the executables can load from scene files.

namespace app {

class ScriptRunner;

/// Registers the engine's and the game's component types (idempotent).
void registerAllTypes();
/// Adds the input steps (axes, buttons, touches, presses) to a script runner.
void addInputSteps(ScriptRunner& runner);

} // namespace app
