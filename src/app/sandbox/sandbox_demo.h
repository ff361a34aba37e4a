#pragma once
// The components of the Sandbox scene: a spawner that copies a template on a timer and a bobbing
// marker driven by a routine. They show the engine at work in the headless demo and in script examples.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace app {

/// Copies `prefab` every `interval` seconds at its own position, destroying each copy `lifetime` later.
class Spawner final : public platform::Component {
public:
    static void describe(platform::Descriptor<Spawner>& d);

    platform::Ref<platform::GameObject> prefab;
    float interval = 1; ///< [Units: s]
    float lifetime = 3; ///< [Units: s]
    int maxAlive = 5;
    int spawned = 0; ///< copies made so far
    bool paused = false;

    void start() override;
    void Spawn();
    void Pause(bool pause) { paused = pause; }

private:
    void scheduleNext();
};

/// Moves its object up and down by `height`, a step every `period` seconds, in a routine.
class Bobber final : public platform::Component {
public:
    static void describe(platform::Descriptor<Bobber>& d);

    float height = 0.5f;
    float period = 0.5f; ///< [Units: s]
    int ticks = 0;

    void onEnable() override;

private:
    platform::Routine bob();
};

/// Registers the Sandbox components (idempotent).
void registerSandboxTypes();

} // namespace app
