// Whole-scene dump, scene unload and engine teardown at 10,000 and 100,000 objects: the cost per
// object must stay flat (a ratio near 1; 10 means the work grew with the square of the scene).

#include "bench/figures.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/selector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

// Holds a pending delayed call and a waiting routine, as spawners and bobbers do.
class Waiter final : public platform::Component {
public:
    static void describe(platform::Descriptor<Waiter>& d) {
        d.field("ticks", &Waiter::ticks).field("peer", &Waiter::peer).method("Tick", &Waiter::Tick);
    }
    int ticks = 0;
    platform::Ref<platform::GameObject> peer;
    void start() override {
        invoke("Tick", 100);
        startRoutine(sleep());
    }
    void Tick() { ++ticks; }
    platform::Routine sleep() { co_await platform::wait(100); }
};

// Half the objects are children of one dock (same-named copies), half are roots with a child each.
std::unique_ptr<platform::Engine> makeScene(int objects) {
    auto engine = std::make_unique<platform::Engine>();
    platform::GameObject& dock = engine->createObject("Dock");
    for (int i = 0; i < objects / 2; ++i)
        engine->createObject("Crate(Clone)", &dock.transform()).addComponent<Waiter>().peer = &dock;
    for (int i = 0; i < objects / 4; ++i) {
        platform::GameObject& root = engine->createObject("Palm");
        root.addComponent<Waiter>();
        engine->createObject("Leaves", &root.transform());
    }
    engine->frame(1.0f / 60); // starts: every waiter has its call and routine pending
    return engine;
}

struct Costs {
    double dump = 0, unload = 0, teardown = 0; ///< per object [Units: s]
};

template <class F> double secondsOf(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Median of a few fresh scenes of `objects` objects.
Costs measure(int objects) {
    std::vector<double> dump, unload, teardown;
    for (int run = 0; run < 5; ++run) {
        auto engine = makeScene(objects);
        dump.push_back(secondsOf([&] { benchmark::DoNotOptimize(platform::dumpScene(*engine)); }));
        unload.push_back(secondsOf([&] { (void)engine->loadSceneText(R"({"objects": []})", "empty"); }));
        engine = makeScene(objects);
        teardown.push_back(secondsOf([&] { engine.reset(); }));
    }
    auto median = [&](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + 2, v.end());
        return v[2] / objects;
    };
    return {median(dump), median(unload), median(teardown)};
}

} // namespace

int main() {
    platform::TypeRegistry::global().add<Waiter>("Waiter");
    const Costs small = measure(10000);
    const Costs large = measure(100000);
    bench::figure("scene_dump_scaling_10x", large.dump / small.dump, "ratio");
    bench::figure("scene_unload_scaling_10x", large.unload / small.unload, "ratio");
    bench::figure("engine_teardown_scaling_10x", large.teardown / small.teardown, "ratio");
    bench::figure("scene_dump_per_object", large.dump * 1e9, "ns");
    bench::figure("engine_teardown_per_object", large.teardown * 1e9, "ns");
    return 0;
}
