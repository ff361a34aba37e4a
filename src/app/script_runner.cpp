/*
 * Plays a JSON array of steps against the engine. runFile turns a file's text into JSON and passes
 * it to run, which checks the nesting depth, then hands the steps in order to runStep and stops at
 * the first failure, leaving the effects of earlier steps in place. runStep picks the kind of step
 * by the key it holds and, when none of the built-in keys is there, offers the step to the added
 * handlers. Frame steps advance the engine through frame(), so timing covers them, and a dump step
 * writes one JSON line to the output stream.
 */
#include "app/script_runner.h"

#include "app/frame_stats.h"

#include "platform/core/engine.h"
#include "platform/core/json_file.h"
#include "platform/core/selector.h"

#include <ostream>

namespace app {

using platform::Json;
using platform::Status;

ScriptRunner::ScriptRunner(platform::Engine& engine, float frameTime, std::ostream& out)
    : m_engine(engine), m_frameTime(frameTime), m_out(out) {}

Status ScriptRunner::runFile(const std::string& file) {
    std::string text;
    if (Status s = platform::readTextFile(file, text); !s.ok()) return s;
    Json steps;
    if (Status s = platform::parseJsonFile(text, file, steps); !s.ok()) return s;
    return run(steps, file);
}

namespace {

// A step as quoted in a message: one line, cut short.
std::string quoteStep(const Json& step) {
    constexpr size_t kMost = 200;
    // Bytes that are not valid UTF-8 are replaced here: the default handler would throw, and run
    // calls this outside its try block.
    std::string text = step.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > kMost) text = text.substr(0, kMost) + "...";
    return text;
}

} // namespace

Status ScriptRunner::run(const Json& steps, const std::string& label) {
    if (Status s = platform::checkJsonDepth(steps, label); !s.ok()) return s;
    if (!steps.is_array()) return Status::fail(label + ": a script is a JSON array of steps");
    for (size_t i = 0; i < steps.size(); ++i) {
        Status s;
        // JSON conversions throw on a wrong type; caught here, a throw becomes a failure that
        // still names the script, the step's number counted from 1, and its text.
        try {
            s = runStep(steps[i]);
        } catch (const std::exception& e) {
            s = Status::fail(e.what());
        }
        if (!s.ok())
            return Status::fail(label + ": step " + std::to_string(i + 1) + " " + quoteStep(steps[i]) + ": " + s.error);
    }
    return Status::success();
}

namespace {

// Lets a misspelt key fail instead of being ignored: {"frames": 5, "td": 0.1} is refused. It does
// not ask that the listed keys are present, so callers test for those themselves.
bool only(const Json& step, std::initializer_list<const char*> keys) {
    for (const auto& [k, v] : step.items()) {
        bool known = false;
        for (const char* key : keys)
            known = known || k == key;
        if (!known) return false;
    }
    return true;
}

} // namespace

Json sceneDumpLine(platform::Engine& engine) {
    return Json{{"frame", engine.frameCount()},
                {"time", platform::floatToJson(engine.time())},
                {"scene", engine.sceneName()},
                {"objects", platform::dumpScene(engine)}};
}

void ScriptRunner::frame(float dt) {
    if (!m_stats) return m_engine.frame(dt);
    const double start = threadCpuMicroseconds();
    m_engine.frame(dt);
    m_stats->add(threadCpuMicroseconds() - start);
}

// The first key found decides: a step with both "frames" and "set" goes to the frames branch,
// where only() refuses it. Types are tested before values are read, as get would throw on a wrong
// type.
Status ScriptRunner::runStep(const Json& step) {
    if (!step.is_object()) return Status::fail("a step is an object");
    if (step.contains("frames")) {
        if (!only(step, {"frames", "dt"}) || !step["frames"].is_number_integer() || step["frames"].get<int64_t>() < 0 ||
            step["frames"].get<int64_t>() > 100000000)
            return Status::fail("expected {\"frames\": N} with N >= 0");
        float dt = m_frameTime;
        if (step.contains("dt")) {
            const Json& d = step["dt"];
            // Written as a negated range so that a NaN fails too.
            if (!d.is_number() || !(d.get<double>() > 0 && d.get<double>() <= 1))
                return Status::fail("\"dt\" needs seconds above 0 and at most 1");
            dt = d.get<float>();
        }
        for (int64_t n = step["frames"].get<int64_t>(); n > 0; --n)
            frame(dt);
        return Status::success();
    }
    if (step.contains("screen")) {
        const Json& s = step["screen"];
        auto pixels = [](const Json& v) { return v.is_number_integer() && v >= 1 && v <= 16384; };
        if (!only(step, {"screen"}) || !s.is_array() || s.size() != 2 || !pixels(s[0]) || !pixels(s[1]))
            return Status::fail("expected {\"screen\": [WIDTH, HEIGHT]} in pixels, 1..16384");
        m_engine.setScreenSize(s[0].get<int>(), s[1].get<int>());
        return Status::success();
    }
    if (step.contains("seconds")) {
        if (!only(step, {"seconds"}) || !step["seconds"].is_number() || step["seconds"].get<double>() < 0 ||
            step["seconds"].get<double>() > 1e7)
            return Status::fail("expected {\"seconds\": S} with S >= 0");
        const double end = static_cast<double>(m_engine.time()) + step["seconds"].get<double>();
        // The microsecond of slack keeps rounding in the engine's time from adding a frame. The
        // last frame may pass the end: if each frame moves the time by 0.25 s, 0.9 seconds take
        // four frames and end at 1.0.
        while (static_cast<double>(m_engine.time()) < end - 1e-6)
            frame(m_frameTime);
        return Status::success();
    }
    if (step.contains("set")) {
        if (!only(step, {"set", "value"}) || !step["set"].is_string() || !step.contains("value"))
            return Status::fail("expected {\"set\": SELECTOR, \"value\": V}");
        return platform::writeSelector(m_engine, step["set"].get<std::string>(), step["value"]);
    }
    if (step.contains("call")) {
        if (!only(step, {"call", "args"}) || !step["call"].is_string())
            return Status::fail("expected {\"call\": SELECTOR, \"args\": [...]}");
        return platform::callSelector(m_engine, step["call"].get<std::string>(), step.value("args", Json::array()));
    }
    if (step.contains("dump")) {
        if (!only(step, {"dump"})) return Status::fail("expected {\"dump\": [SELECTOR, ...]} or {\"dump\": \"*\"}");
        const Json& what = step["dump"];
        if (what.is_string() && what.get<std::string>() == "*") {
            m_out << sceneDumpLine(m_engine).dump() << '\n' << std::flush;
            return Status::success();
        }
        Status status;
        dumpValues(what, status);
        return status;
    }
    if (step.contains("load")) {
        if (!only(step, {"load"}) || !step["load"].is_string()) return Status::fail("expected {\"load\": NAME}");
        return m_engine.loadSceneNow(step["load"].get<std::string>());
    }
    // Handlers are asked in the order they were added. False with an empty error means not its
    // kind, so the next is tried; false with an error means the step was its kind but bad, which
    // ends the search.
    for (const StepHandler& handler : m_handlers) {
        std::string error;
        if (handler(m_engine, step, error)) return Status::success();
        if (!error.empty()) return Status::fail(error);
    }
    return Status::fail("unknown step");
}

void ScriptRunner::dumpValues(const Json& selectors, Status& status) {
    if (!selectors.is_array() || selectors.empty()) {
        status = Status::fail("dump needs an array of selectors or \"*\"");
        return;
    }
    Json values = Json::object();
    // The line is written after the last selector has been read, so a failure part way prints
    // nothing. A selector given twice appears once, as both reads share a key.
    for (const Json& sel : selectors) {
        if (!sel.is_string()) {
            status = Status::fail("a selector is a string");
            return;
        }
        Json value;
        status = platform::readSelector(m_engine, sel.get<std::string>(), value);
        if (!status.ok()) return;
        values[sel.get<std::string>()] = std::move(value);
    }
    Json line{{"frame", m_engine.frameCount()}, {"time", platform::floatToJson(m_engine.time())}, {"values", values}};
    m_out << line.dump() << '\n' << std::flush;
}

} // namespace app
