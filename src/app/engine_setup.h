#pragma once
// What every run of the executable does before its first frame: types, assets, preferences, scene.

#include "app/options.h"
#include "platform/core/value_type.h"

#include <filesystem>

namespace platform {
class Engine;
}

namespace app {

/// --assets, else $CASTAWAY_ASSETS, else the source tree's assets folder.
std::filesystem::path assetRoot(const Options& options);

/// Registers every type, points the engine at the assets and the preference file (--prefs; the
/// windowed game defaults to the user's store; headless runs, screenshots and recordings keep them in memory) and the
/// device language (--lang), then loads --scene-file, --scene or `defaultScene`.
platform::Status setUpEngine(platform::Engine& engine, const Options& options, const char* defaultScene);

} // namespace app
