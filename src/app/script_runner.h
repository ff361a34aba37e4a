#pragma once
// Runs a headless script: a JSON array of steps (frames, seconds, screen, set, call, dump, load and input steps).

#include "platform/core/value_type.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace app {

class FrameStats;

/// An extra kind of step (input steps): returns false with no error when the step is not its kind.
using StepHandler = std::function<bool(platform::Engine&, const platform::Json& step, std::string& error)>;

/// The line a {"dump": "*"} step prints: frame, time, scene name and every object.
platform::Json sceneDumpLine(platform::Engine& engine);

class ScriptRunner {
public:
    ScriptRunner(platform::Engine& engine, float frameTime, std::ostream& out);

    void addStepHandler(StepHandler handler) { m_handlers.push_back(std::move(handler)); }
    /// Runs every step; on the first failure returns a message naming `label` and the step.
    platform::Status run(const platform::Json& steps, const std::string& label);
    /// Reads and runs a script file.
    platform::Status runFile(const std::string& file);
    /// From now on each frame's CPU time goes to `stats` (nullptr: not timed).
    void setFrameStats(FrameStats* stats) { m_stats = stats; }

private:
    platform::Status runStep(const platform::Json& step);
    void frame(float dt);
    void dumpValues(const platform::Json& selectors, platform::Status& status);

    platform::Engine& m_engine;
    float m_frameTime;
    std::ostream& m_out;
    std::vector<StepHandler> m_handlers;
    FrameStats* m_stats = nullptr;
};

} // namespace app
