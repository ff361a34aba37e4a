// The island played headless for ten game minutes at 1/60 s a frame along bench/game/walk.json: back
// and forth across the main island, jumping, with every other leg ending in the sea by the east shore
// and swimming back. Game seconds per wall second, and the spread of the frames' update CPU time.

#include "app/frame_stats.h"
#include "app/register_types.h"
#include "app/script_runner.h"
#include "bench/figures.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

int main() {
    app::registerAllTypes();
    platform::Engine engine(1);
    engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    if (const platform::Status s = engine.loadSceneNow("Game"); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return 1;
    }
    std::string text;
    const std::string walk = CASTAWAY_BENCH_WALK;
    if (const platform::Status s = platform::readTextFile(walk, text); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return 1;
    }
    std::ostringstream out;
    app::ScriptRunner runner(engine, 1.0f / 60.0f, out);
    app::addInputSteps(runner);
    app::FrameStats stats;
    runner.setFrameStats(&stats);
    const auto start = std::chrono::steady_clock::now();
    if (const platform::Status s = runner.run(platform::Json::parse(text), walk); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return 1;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const app::FrameStats::Summary s = stats.summary();
    bench::figure("game_speed_vs_realtime", static_cast<double>(engine.time()) / wall, "ratio");
    bench::figure("frame_worst_vs_median", s.worst / s.median, "ratio");
    bench::figure("frame_p99_us", s.p99, "us");
    std::fprintf(stderr, "%s\n", stats.line().c_str());
    return 0;
}
