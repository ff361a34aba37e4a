// Gathering at scale. crates_frame_10x: the median CPU time of a frame with 200 drifting crates (their
// bodies and triggers) over that with 20, side by side; linear is 10. long_game_object_growth: the Game
// scene played headless for four game hours by a player standing at the start, with its spawners and
// aeroplanes; live objects at four hours over live objects at two (nothing piles up: about 1). Crates and
// aeroplanes come and go all the time, so each count is the mean of the last twenty minutes before the mark,
// read every ten seconds.

#include "app/register_types.h"
#include "bench/figures.h"
#include "platform/core/engine.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

/// This thread's CPU time, so that other processes on the machine do not count. [Units: s]
/// An engine holding `crates` copies of the game's crate on a ring 20 to 40 units from the origin.
struct CrateField {
    explicit CrateField(int crates) : engine(7) {
        engine.setAssetRoot(CASTAWAY_ASSET_DIR);
        (void)engine.loadSceneText(R"({"objects": [{"name": "Anchor"}]})", "crates");
        const platform::GameObject* crate = engine.findTemplate("DebrisCrate");
        for (int i = 0; crate && i < crates; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(crates);
            const float r = 20 + 20 * static_cast<float>(i % 7) / 7;
            engine.instantiate(*crate, platform::Vec3(r * std::cos(a), 0, r * std::sin(a)),
                               platform::quatFromEuler(platform::Vec3(0, static_cast<float>(i * 37 % 360), 0)));
        }
        for (int i = 0; i < 30; ++i)
            engine.frame(kDt);
    }
    /// CPU time of the next frame. [Units: s]
    double frame() {
        const double start = bench::threadSeconds();
        engine.frame(kDt);
        return bench::threadSeconds() - start;
    }
    platform::Engine engine;
};

double cratesFrameRatio() {
    CrateField few(20), many(200);
    std::vector<double> a, b;
    // Alternating frames, so that a slow patch of the machine weighs on both alike; 20 s of game.
    for (int i = 0; i < 1200; ++i) {
        a.push_back(few.frame());
        b.push_back(many.frame());
    }
    return bench::median(b) / bench::median(a);
}

double objectGrowth() {
    platform::Engine engine(1);
    engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    if (const platform::Status s = engine.loadSceneNow("Game"); !s.ok()) {
        std::fprintf(stderr, "%s\n", s.error.c_str());
        return -1;
    }
    // Two game hours, then the mean count over their last twenty minutes.
    auto twoHours = [&engine] {
        constexpr int kFrames = static_cast<int>(2 * 3600 / kDt), kWindow = static_cast<int>(20 * 60 / kDt),
                      kEvery = static_cast<int>(10 / kDt);
        double sum = 0;
        int reads = 0;
        for (int i = 1; i <= kFrames; ++i) {
            engine.frame(kDt);
            if (i > kFrames - kWindow && i % kEvery == 0) {
                sum += static_cast<double>(engine.objectCount());
                ++reads;
            }
        }
        return sum / reads;
    };
    const double atTwo = twoHours();
    const double atFour = twoHours();
    std::fprintf(stderr, "live objects: %.1f at two game hours, %.1f at four\n", atTwo, atFour);
    return atFour / atTwo;
}

} // namespace

int main() {
    app::registerAllTypes();
    bench::figure("crates_frame_10x", cratesFrameRatio(), "ratio");
    bench::figure("long_game_object_growth", objectGrowth(), "ratio");
    return 0;
}
