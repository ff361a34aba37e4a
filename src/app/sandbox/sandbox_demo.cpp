/*
 * Two components that keep themselves going. Each Spawner::Spawn() call schedules the next one by
 * name, while Bobber loops in a routine that waits between steps. Both keep a running count that
 * the headless demo reads and prints.
 */
#include "app/sandbox/sandbox_demo.h"

#include "platform/core/engine.h"

namespace app {

void Spawner::describe(platform::Descriptor<Spawner>& d) {
    d.field("prefab", &Spawner::prefab)
        .field("interval", &Spawner::interval)
        .field("lifetime", &Spawner::lifetime)
        .field("maxAlive", &Spawner::maxAlive)
        .field("spawned", &Spawner::spawned)
        .field("paused", &Spawner::paused)
        .method("Spawn", &Spawner::Spawn)
        .method("Pause", &Spawner::Pause);
}

void Spawner::start() { scheduleNext(); }

void Spawner::scheduleNext() { invoke("Spawn", interval); }

void Spawner::Spawn() {
    // Comes before the early returns, so a paused, full or prefab-less spawner keeps its timer and
    // resumes on a later tick.
    scheduleNext();
    if (paused || !prefab) return;
    // Copies are made as children of this transform, so the child count stands for the living
    // ones; any other child would use up a place too.
    const int alive = static_cast<int>(transform().childCount());
    if (alive >= maxAlive) return;
    platform::Engine& e = engine();
    // Drawn only after the checks, so a skipped tick uses no random numbers.
    const platform::Vec3 offset{e.random().range(-2.0f, 2.0f), 0, e.random().range(-2.0f, 2.0f)};
    platform::GameObject* copy =
        e.instantiate(*prefab, transform().position() + offset, platform::Quat(1, 0, 0, 0), &transform());
    if (!copy) return;
    spawned = platform::saturatingAdd(spawned, 1);
    e.destroy(*copy, lifetime);
}

void Bobber::describe(platform::Descriptor<Bobber>& d) {
    d.field("height", &Bobber::height).field("period", &Bobber::period).field("ticks", &Bobber::ticks);
}

void Bobber::onEnable() { startRoutine(bob()); }

platform::Routine Bobber::bob() {
    float direction = 1;
    for (;;) {
        co_await platform::wait(period);
        transform().translate({0, direction * height, 0});
        // Up, then down: the object alternates between two heights.
        direction = -direction;
        ticks = platform::saturatingAdd(ticks, 1);
    }
}

void registerSandboxTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        r.add<Spawner>();
        r.add<Bobber>();
    });
}

} // namespace app
