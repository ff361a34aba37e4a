#pragma once
// Command-line options of the castaway executable.

#include "platform/services/system_language.h"

#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// The scene a window opens on when no --scene or --scene-file is given: the title.
inline constexpr const char* kWindowScene = "Menu";

struct Options {
    bool headless = false;
    std::string scene;     ///< --scene NAME
    std::string sceneFile; ///< --scene-file FILE
    uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f; ///< [Units: s]
    std::string prefs;              ///< --prefs FILE
    std::string script;             ///< --script FILE
    std::string assets;             ///< --assets DIR
    bool frameStats = false;        ///< --frame-stats: median, p99 and worst frame CPU time at exit
    bool help = false;
    int width = 1280;        ///< --width PX, the window's size in screen units
    int height = 720;        ///< --height PX
    bool fullscreen = false; ///< --fullscreen
    bool fps = false;        ///< --fps, the frame-rate overlay from the start (F3 toggles it)
    std::string screenshot;  ///< --screenshot FILE, a PNG written after --frames frames, then exit
    int frames = 0;          ///< --frames N [Limit: 1..100000] frames drawn before the screenshot
    std::string record;      ///< --record FILE, the window's input written as a headless script
    /// --max-fps N [Limit: 0..1000]: the window's frame cap; 0 draws as fast as it can, and
    /// nothing (the default) caps at the display's refresh rate, 60 when it is not known.
    std::optional<int> maxFps;
    /// --lang CODE: the language the device reports for this run (a locale code: en, ru, pt, de, it, ja, fr, ...).
    std::optional<platform::services::SystemLanguage> lang;
};

/// Parses argv; on a bad argument returns nothing and sets `error` to one sentence.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

/// The usage text printed by --help.
const char* usage();

} // namespace app
