#pragma once
// The headless run: a scene, then a script or the demo, with a fixed frame time.

#include "app/options.h"

namespace app {

/// Runs headless and returns the exit status (0 success, 2 bad scene or script).
int runHeadless(const Options& options);

} // namespace app
