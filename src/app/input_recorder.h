#pragma once
// InputRecorder: writes what the window's devices do as a headless script (castaway --record FILE).

#include "app/options.h"
#include "platform/core/value_type.h"
#include "platform/input/device_listener.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace platform {
class Engine;
}

namespace app {

/// Every device write becomes an input step of the runner ("device": true axes and buttons,
/// pointer motion, touches), in order, between frame steps that carry each frame's time, after a
/// screen step with the window's size; the script ends with a whole-scene dump. Replayed with the
/// same scene and seed (`--headless --scene S --seed N --script FILE`) it ends in the same state.
class InputRecorder final : public platform::input::DeviceListener {
public:
    /// Listens to `engine`'s input and opens `file` for writing now, so that a bad path is told
    /// before anything is played; nullptr and `error` set when it cannot be written.
    static std::unique_ptr<InputRecorder> open(platform::Engine& engine, const std::filesystem::path& file,
                                               std::string& error);
    explicit InputRecorder(platform::Engine& engine);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Call just before each engine frame, with its frame time. [Units: s]
    void frame(float dt);
    /// The steps so far, then {"dump": "*"}.
    platform::Json script() const;
    /// The script written one step a line.
    std::string scriptText() const;
    /// Writes the script to the file given to open(), prints the whole-scene dump line on standard
    /// output and how to replay on standard error; false (and a message) when it cannot be written.
    bool finish(const Options& options);

    void deviceAxis(std::string_view name, float value) override;
    void pointerMotion(float dx, float dy) override;
    void deviceButton(std::string_view name, bool down) override;
    void touch(platform::input::TouchPhase phase, int fingerId, platform::Vec2 position) override;

private:
    void add(platform::Json step);
    void recordScreen();
    void flushPointer();

    platform::Engine& m_engine;
    platform::Json m_steps = platform::Json::array();
    std::map<std::string, float, std::less<>> m_axes;
    std::map<std::string, bool, std::less<>> m_buttons;
    platform::Vec2 m_pointer{0};
    int m_width = 0, m_height = 0;
    int m_frames = 0;
    std::filesystem::path m_file;
    std::ofstream m_out;
};

} // namespace app
