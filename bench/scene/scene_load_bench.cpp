// The island scene from file to first frame: read and parse Game.json, build its objects (with the
// library templates it names), attach them and step one frame. Each run starts in a fresh engine,
// made and torn down outside the timed part.

#include "app/register_types.h"
#include "bench/figures.h"
#include "platform/core/engine.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

int main() {
    app::registerAllTypes();
    constexpr int kRuns = 11;
    std::vector<double> times;
    std::optional<platform::Engine> engine;
    for (int i = 0; i <= kRuns; ++i) {
        engine.emplace();
        engine->setAssetRoot(CASTAWAY_ASSET_DIR);
        const auto start = std::chrono::steady_clock::now();
        const platform::Status s = engine->loadSceneNow("Game");
        if (!s.ok()) {
            std::fprintf(stderr, "%s\n", s.error.c_str());
            return 1;
        }
        engine->frame(1.0f / 60);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (i > 0) times.push_back(seconds); // the first run warms the caches
    }
    bench::figure("scene_load_ms", bench::median(std::move(times)) * 1e3, "ms");
    return 0;
}
