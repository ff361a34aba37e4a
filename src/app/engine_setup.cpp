#include "app/engine_setup.h"

#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device_language.h"

#include <cstdlib>

namespace app {

std::filesystem::path assetRoot(const Options& options) {
    if (!options.assets.empty()) return options.assets;
    if (const char* env = std::getenv("CASTAWAY_ASSETS"); env && *env) return env;
    return CASTAWAY_ASSET_DIR;
}

platform::Status setUpEngine(platform::Engine& engine, const Options& options, const char* defaultScene) {
    registerAllTypes();
    engine.setAssetRoot(assetRoot(options));
    // Scripts, tests and recordings must not touch the player's saved game unless they name a file:
    // a recording starts from a new game, as its replay does.
    std::filesystem::path prefs = options.prefs;
    if (prefs.empty() && !options.headless && options.screenshot.empty() && options.record.empty())
        prefs = platform::prefs::PreferenceStore::defaultPath();
    engine.system<platform::prefs::Preferences>().setPath(prefs);
    if (options.lang) engine.system<platform::services::DeviceLanguage>().choose(*options.lang);
    if (!options.sceneFile.empty()) return engine.loadSceneFile(options.sceneFile);
    return engine.loadSceneNow(options.scene.empty() ? defaultScene : options.scene);
}

} // namespace app
