/*
 * Runs the engine without a window and returns an exit status. Setup from the options comes first,
 * then either the script or the fixed demo steps the frames. Both share one optional FrameStats,
 * whose line goes to standard error, apart from the results on standard output.
 */
#include "app/headless.h"

#include "app/engine_setup.h"
#include "app/frame_stats.h"
#include "app/register_types.h"
#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/selector.h"

#include <cstdio>
#include <iostream>

namespace app {

namespace {

// The demo: the scene runs for ten seconds of game time and a summary is printed.
void runDemo(platform::Engine& engine, float frameTime, FrameStats* stats) {
    // Adding 0.5 rounds to the nearest count: a frame time of 0.3 gives 33.8, so 33 frames or 9.9
    // s, and 1/60 gives 600 even if the division lands slightly below it.
    const int frames = static_cast<int>(10.0f / frameTime + 0.5f);
    int most = 0;
    for (int i = 0; i < frames; ++i) {
        const double start = threadCpuMicroseconds();
        engine.frame(frameTime);
        // The second reading comes before the tag search below, so that search is not charged to
        // the frame.
        if (stats) stats->add(threadCpuMicroseconds() - start);
        most = std::max(most, static_cast<int>(engine.findObjectsWithTag("Box").size()));
    }
    platform::Json spawned;
    platform::Json ticks;
    std::printf("scene %s: %d frames, %.2f s of game time\n", engine.sceneName().c_str(), engine.frameCount(),
                static_cast<double>(engine.time()));
    if (platform::readSelector(engine, "@Spawner.spawned", spawned).ok())
        std::printf("  spawner made %s copies; at most %d alive at once\n", spawned.dump().c_str(), most);
    if (platform::readSelector(engine, "@Bobber.ticks", ticks).ok())
        std::printf("  bobber routine stepped %s times\n", ticks.dump().c_str());
    std::printf("  %zu root objects now\n", engine.roots().size());
}

} // namespace

int runHeadless(const Options& options) {
    platform::Engine engine(options.seed);
    const platform::Status loaded = setUpEngine(engine, options, "Sandbox");
    if (!loaded.ok()) {
        std::cerr << "castaway: " << loaded.error << '\n';
        return 2;
    }
    FrameStats stats;
    // Null without --frame-stats, which runDemo takes as "do not time".
    FrameStats* timed = options.frameStats ? &stats : nullptr;
    if (options.script.empty()) {
        runDemo(engine, options.frameTime, timed);
    } else {
        ScriptRunner runner(engine, options.frameTime, std::cout);
        // Attached before runFile(), so the input steps are known when the script runs.
        addInputSteps(runner);
        runner.setFrameStats(timed);
        if (platform::Status s = runner.runFile(options.script); !s.ok()) {
            std::cerr << "castaway: " << s.error << '\n';
            return 2;
        }
    }
    if (timed) std::cerr << stats.line() << '\n';
    return 0;
}

} // namespace app
