// The island with 60 sharks and 60 boars against 6 and 6 (and none), stepped side by side in one run:
// the median CPU time of a frame's update in each, and how it grows with ten times the creatures.

#include "app/frame_stats.h"
#include "app/register_types.h"
#include "bench/figures.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kWarmUpFrames = 120;
constexpr int kRounds = 25;
constexpr int kFramesPerRound = 40;

/// The Game scene with its own creatures replaced by `sharks` sharks in the sea and `animals` boars on
/// the main island's land, spread by the engine's random draws.
std::unique_ptr<platform::Engine> island(int sharks, int animals) {
    auto engine = std::make_unique<platform::Engine>(7);
    engine->setAssetRoot(CASTAWAY_ASSET_DIR);
    if (const platform::Status s = engine->loadSceneNow("Game"); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return nullptr;
    }
    for (const char* group : {"Creatures/Sharks", "Creatures/Animals"})
        if (platform::GameObject* g = engine->find(group)) engine->destroyImmediate(*g);
    platform::GameObject* shark = engine->findTemplate("Shark");
    platform::GameObject* boar = engine->findTemplate("Boar");
    if (!shark || !boar) return nullptr;
    auto& random = engine->random();
    for (int placed = 0; placed < sharks;) {
        const platform::Vec3 probe(random.range(-70.0f, 70.0f), -3, random.range(-90.0f, 40.0f));
        const auto ground = platform::physics::raycast(*engine, probe, -platform::kUp, 50);
        if (!ground || ground->point.y > -6) continue;
        engine->instantiate(*shark, ground->point + platform::Vec3(0, 3, 0), platform::Quat(1, 0, 0, 0));
        ++placed;
    }
    for (int placed = 0; placed < animals;) {
        const platform::Vec3 probe(random.range(-14.0f, 14.0f), 30, random.range(-14.0f, 14.0f));
        const auto ground = platform::physics::raycast(*engine, probe, -platform::kUp, 50);
        if (!ground || ground->point.y < 1) continue;
        engine->instantiate(*boar, ground->point, platform::Quat(1, 0, 0, 0));
        ++placed;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        engine->frame(kDt);
    return engine;
}

} // namespace

int main() {
    app::registerAllTypes();
    std::vector<std::unique_ptr<platform::Engine>> worlds;
    for (const int count : {0, 6, 60}) {
        worlds.push_back(island(count, count));
        if (!worlds.back()) return 1;
    }
    std::vector<std::vector<double>> perFrame(worlds.size());
    for (int round = 0; round < kRounds; ++round)
        for (size_t w = 0; w < worlds.size(); ++w) {
            const double start = app::threadCpuMicroseconds();
            for (int i = 0; i < kFramesPerRound; ++i)
                worlds[w]->frame(kDt);
            perFrame[w].push_back((app::threadCpuMicroseconds() - start) / kFramesPerRound);
        }
    const double none = bench::median(perFrame[0]);
    const double few = bench::median(perFrame[1]);
    const double many = bench::median(perFrame[2]);
    std::fprintf(stderr, "creatures: frame update median %.1f us with none, %.1f with 6 + 6, %.1f with 60 + 60\n", none,
                 few, many);
    bench::figure("creatures_frame_10x", many / few, "ratio");
    // What the creatures themselves add, without the rest of the island's frame.
    bench::figure("creatures_own_cost_10x", (many - none) / (few - none), "ratio");
    return 0;
}
