// The island played headless for ten game minutes at 1/60 s a frame along bench/game/walk.json: back
// and forth across the main island, jumping, with every other leg ending in the sea by the east shore
// and swimming back. Game seconds per wall second, and the spread of the frames' update CPU time.
// The two are taken from separate plays of the same walk, so that reading the clock around every frame
// is not counted in the speed. Other programs on a shared machine can only ever slow a play down, so the
// speed is the best of three plays, and each frame's time the least of three: the walk is deterministic,
// so the same frame does the same work in each play.

#include "app/frame_stats.h"
#include "app/register_types.h"
#include "app/script_runner.h"
#include "bench/figures.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

struct Play {
    double gameSeconds = 0, wallSeconds = 0;
};

// Plays the walk in a fresh Game scene; with `stats`, each frame's update time goes there.
bool play(const platform::Json& walk, app::FrameStats* stats, Play& out) {
    platform::Engine engine(1);
    engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    if (const platform::Status s = engine.loadSceneNow("Game"); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return false;
    }
    std::ostringstream log;
    app::ScriptRunner runner(engine, 1.0f / 60.0f, log);
    app::addInputSteps(runner);
    runner.setFrameStats(stats);
    const auto start = std::chrono::steady_clock::now();
    if (const platform::Status s = runner.run(walk, CASTAWAY_BENCH_WALK); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return false;
    }
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.gameSeconds = static_cast<double>(engine.time());
    return true;
}

} // namespace

int main() {
    app::registerAllTypes();
    std::string text;
    if (const platform::Status s = platform::readTextFile(CASTAWAY_BENCH_WALK, text); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return 1;
    }
    const platform::Json walk = platform::Json::parse(text);
    double speed = 0;
    for (int i = 0; i < 3; ++i) {
        Play timed;
        if (!play(walk, nullptr, timed)) return 1;
        speed = std::max(speed, timed.gameSeconds / timed.wallSeconds);
    }
    app::FrameStats stats;
    for (int i = 0; i < 3; ++i) {
        Play measured;
        app::FrameStats one;
        if (!play(walk, &one, measured)) return 1;
        stats.keepFastest(one);
    }
    const app::FrameStats::Summary s = stats.summary();
    bench::figure("game_speed_vs_realtime", speed, "ratio");
    bench::figure("frame_worst_vs_median", s.worst / s.median, "ratio");
    bench::figure("frame_p99_us", s.p99, "us");
    std::fprintf(stderr, "%s\n", stats.line().c_str());
    return 0;
}
