#include "app/input_recorder.h"

#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace app {

using platform::Json;
using platform::input::TouchPhase;

namespace {

// A float as a JSON number that reads back as exactly the same float.
Json exact(float v) { return Json(static_cast<double>(v)); }

} // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(platform::Engine& engine, const std::filesystem::path& file,
                                                   std::string& error) {
    auto recorder = std::make_unique<InputRecorder>(engine);
    recorder->m_file = file;
    recorder->m_out.open(file, std::ios::binary | std::ios::trunc);
    if (!recorder->m_out) {
        error = "cannot write the recording '" + file.string() + "'";
        return nullptr;
    }
    return recorder;
}

InputRecorder::InputRecorder(platform::Engine& engine) : m_engine(engine) {
    engine.system<platform::input::InputSystem>().setDeviceListener(this);
    recordScreen();
}

void InputRecorder::recordScreen() {
    m_width = m_engine.screenWidth();
    m_height = m_engine.screenHeight();
    add(Json{{"screen", {m_width, m_height}}});
}

InputRecorder::~InputRecorder() { m_engine.system<platform::input::InputSystem>().setDeviceListener(nullptr); }

void InputRecorder::add(Json step) { m_steps.push_back(std::move(step)); }

void InputRecorder::flushPointer() {
    // Motion sums into the next frame whatever comes between, so one step before the frame will do:
    // summed in the order it came, from 0, it is the very sum the input system makes.
    if (m_pointer == platform::Vec2(0)) return;
    m_steps.push_back(Json{{"pointer", {exact(m_pointer.x), exact(m_pointer.y)}}});
    m_pointer = platform::Vec2(0);
}

void InputRecorder::frame(float dt) {
    if (m_engine.screenWidth() != m_width || m_engine.screenHeight() != m_height) recordScreen();
    flushPointer();
    ++m_frames;
    if (!m_steps.empty() && m_steps.back().contains("frames") && m_steps.back()["dt"] == exact(dt)) {
        Json& frames = m_steps.back()["frames"];
        frames = frames.get<int64_t>() + 1;
        return;
    }
    add(Json{{"frames", 1}, {"dt", exact(dt)}});
}

void InputRecorder::deviceAxis(std::string_view name, float value) {
    // A device axis holds until written again, and reads 0 before its first write. Bits are
    // compared, since a stick at rest gives -0, and that sign can reach an angle.
    auto it = m_axes.find(name);
    const float before = it == m_axes.end() ? 0.0f : it->second;
    if (std::bit_cast<uint32_t>(before) == std::bit_cast<uint32_t>(value)) return;
    m_axes[std::string(name)] = value;
    add(Json{{"axis", name}, {"value", exact(value)}, {"device", true}});
}

void InputRecorder::pointerMotion(float dx, float dy) { m_pointer += platform::Vec2(dx, dy); }

void InputRecorder::deviceButton(std::string_view name, bool down) {
    // Setting a button to what it is changes nothing, not even its edges.
    auto it = m_buttons.find(name);
    if ((it == m_buttons.end() ? false : it->second) == down) return;
    m_buttons[std::string(name)] = down;
    add(Json{{"button", name}, {"state", down ? "down" : "up"}, {"device", true}});
}

void InputRecorder::touch(TouchPhase phase, int fingerId, platform::Vec2 position) {
    Json t{{"id", fingerId}};
    switch (phase) {
    case TouchPhase::Began:
        t["phase"] = "began";
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        t["phase"] = "moved";
        break;
    case TouchPhase::Ended:
        t["phase"] = "ended";
        break;
    case TouchPhase::Canceled:
        add(Json{{"touch", {{"id", fingerId}, {"phase", "canceled"}}}});
        return;
    }
    t["x"] = exact(position.x);
    t["y"] = exact(position.y);
    add(Json{{"touch", std::move(t)}});
}

Json InputRecorder::script() const {
    Json steps = m_steps;
    steps.push_back(Json{{"dump", "*"}});
    return steps;
}

std::string InputRecorder::scriptText() const {
    const Json steps = script();
    std::string text = "[\n";
    for (size_t i = 0; i < steps.size(); ++i)
        text += "  " + steps[i].dump() + (i + 1 < steps.size() ? ",\n" : "\n");
    return text + "]\n";
}

bool InputRecorder::finish(const Options& options) {
    m_out << scriptText();
    m_out.close();
    if (!m_out) {
        std::fprintf(stderr, "castaway: the recording '%s' could not be written\n", m_file.string().c_str());
        return false;
    }
    std::printf("%s\n", sceneDumpLine(m_engine).dump().c_str());
    const std::string scene = !options.sceneFile.empty()
                                  ? "--scene-file " + options.sceneFile
                                  : "--scene " + (options.scene.empty() ? std::string(kWindowScene) : options.scene);
    std::fprintf(
        stderr,
        "castaway: recorded %d frames to %s; replay them with: castaway --headless %s --seed %llu --script %s\n",
        m_frames, m_file.string().c_str(), scene.c_str(), static_cast<unsigned long long>(options.seed),
        m_file.string().c_str());
    return true;
}

} // namespace app
