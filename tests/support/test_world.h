#pragma once
// TestWorld: an engine with a scene snippet loaded, stepped with a fixed frame time.

#include "platform/core/engine.h"

#include <string>

namespace testing_support {

class TestWorld {
public:
    explicit TestWorld(uint64_t seed = 1);

    platform::Engine& engine() { return m_engine; }
    /// Loads a scene from JSON text; fails the test (and returns false) when it does not load.
    bool load(const std::string& sceneJson);
    /// Runs `n` frames of `dt` seconds.
    void frames(int n, float dt = 1.0f / 60.0f);
    /// Runs frames of `dt` until at least `seconds` of game time have passed.
    void seconds(float seconds, float dt = 1.0f / 60.0f);
    platform::GameObject& object(std::string_view path);

private:
    platform::Engine m_engine;
};

} // namespace testing_support
