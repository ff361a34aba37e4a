// The frame loop's cost per component update, against a plain loop of virtual calls over the
// same components, and its growth from 10,000 to 100,000 objects.

#include "bench/figures.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

class Ticker final : public platform::Component {
public:
    int ticks = 0;
    void update() override { benchmark::DoNotOptimize(++ticks); }
};

struct World {
    explicit World(int n) {
        for (int i = 0; i < n; ++i) {
            auto& t = engine.createObject("o").addComponent<Ticker>();
            components.push_back(&t);
        }
        engine.frame(0.001f); // start steps done
    }
    platform::Engine engine;
    std::vector<platform::Component*> components;
};

// Seconds per component update of one whole frame.
double frameCost(World& w) {
    return bench::medianSeconds([&] { w.engine.frame(0.001f); }, 25) / static_cast<double>(w.components.size());
}

double plainLoopCost(World& w) {
    return bench::medianSeconds(
               [&] {
                   for (platform::Component* c : w.components)
                       c->update();
               },
               25) /
           static_cast<double>(w.components.size());
}

} // namespace

int main() {
    World small(10000);
    World large(100000);
    const double engineSmall = frameCost(small);
    const double plainSmall = plainLoopCost(small);
    const double engineLarge = frameCost(large);
    bench::figure("update_vs_virtual_loop", engineSmall / plainSmall, "ratio");
    bench::figure("update_scaling_10x", engineLarge * 100000 / (engineSmall * 10000), "ratio");
    bench::figure("update_per_component", engineSmall * 1e9, "ns");
    bench::figure("virtual_loop_scaling_10x", plainLoopCost(large) * 100000 / (plainSmall * 10000), "ratio");
    return 0;
}
