/*
 * Turns the command line into an Options value, or into an error sentence and no value.
 * parseOptions() walks the arguments once from left to right and checks each number or language as
 * it is read. Options that need or exclude each other are compared after the loop, so the order
 * they were typed in does not matter. When an option with a value is repeated, the last one wins.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace app {

const char* usage() {
    // The ranges and defaults in this text are typed by hand. A change to a check in
    // parseOptions() or to an initialiser in Options has to be repeated here.
    return "usage: castaway [--headless] [--scene NAME | --scene-file FILE] [--seed N] [--frame-time S]\n"
           "                [--prefs FILE] [--script FILE] [--assets DIR] [--frame-stats]\n"
           "                [--width PX] [--height PX] [--fullscreen] [--fps] [--screenshot FILE [--frames N]]\n"
           "                [--record FILE] [--max-fps N] [--lang CODE]\n"
           "  --headless      run without a window (a fixed frame time; the same seed and script give the same run)\n"
           "  --scene NAME    load assets/scenes/NAME.json (default: Menu, the title, in the window; Sandbox headless)\n"
           "  --scene-file F  load the scene file F\n"
           "  --seed N        seed of the engine's random generator (default 1)\n"
           "  --frame-time S  seconds per headless frame, 0 < S <= 1 (default 1/60)\n"
           "  --prefs FILE    the preference store file\n"
           "  --script FILE   run the JSON script FILE and exit (dumps go to standard output)\n"
           "  --assets DIR    where scenes/ and templates/ are found\n"
           "  --frame-stats   headless: print the median, p99 and worst frame update CPU time at exit\n"
           "                  (standard error, one line)\n"
           "  --width PX      window width, 64..16384 (default 1280)\n"
           "  --height PX     window height, 64..16384 (default 720)\n"
           "  --fullscreen    start in fullscreen (F11 toggles it)\n"
           "  --fps           show the frame-rate overlay (F3 toggles it)\n"
           "  --screenshot F  draw --frames frames (default 3), write the PNG F and exit\n"
           "  --frames N      frames drawn before the screenshot, 1..100000\n"
           "  --record F      write the window's input to F as a headless script (a new game: preferences\n"
           "                  stay in memory unless --prefs is given); --headless --script F replays it\n"
           "  --max-fps N     the window draws at most N frames a second, 0..1000 (0: no cap; default: the\n"
           "                  display's refresh rate, 60 when it is not known)\n"
           "  --lang CODE     the device's language for this run, a locale code such as en, ru, pt, de, it, ja\n"
           "                  or fr (default: the locale's, from LC_ALL, LC_MESSAGES or LANG)\n"
           "keys in the window: WASD or arrows move, Space rises, right-drag or Tab (capture) looks,\n"
           "                    Esc pauses, F11 fullscreen, F3 frame rate\n";
}

namespace {

// A whole decimal number within [lo, hi], or nothing.
std::optional<int> boundedInt(const char* v, int lo, int hi) {
    const char* end = v + std::strlen(v);
    int n = 0;
    auto [ptr, ec] = std::from_chars(v, end, n);
    // from_chars stops at the first character that does not fit, so "12px" leaves ptr short of end
    // and is refused. Empty text, a leading space or plus sign, and a number too large for int
    // come back as an error in ec.
    if (ec != std::errc() || ptr != end || n < lo || n > hi) return std::nullopt;
    return n;
}

} // namespace

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the value and moves i past it, so the loop does not read it
        // as an option. `arg` still views the option's own text afterwards. The value is not
        // inspected here: after --scene, the text --fps would be taken as a scene name.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only noted, and the loop goes on, so a bad argument later in the line still gives an
            // error instead of the help.
            o.help = true;
        } else if (arg == "--scene" || arg == "--scene-file" || arg == "--prefs" || arg == "--script" ||
                   arg == "--assets" || arg == "--record") {
            const char* v = value(argv[i]);
            if (!v) return std::nullopt;
            // A reference to the chosen member lets one assignment serve six options. --assets is
            // the final else, so an option added to the condition above needs its own case here or
            // its value would land in assets.
            std::string& target = arg == "--scene"        ? o.scene
                                  : arg == "--scene-file" ? o.sceneFile
                                  : arg == "--prefs"      ? o.prefs
                                  : arg == "--script"     ? o.script
                                  : arg == "--record"     ? o.record
                                                          : o.assets;
            target = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return std::nullopt;
            const char* end = v + std::strlen(v);
            // seed is unsigned, so a minus sign does not parse, and a number beyond 64 bits is an
            // error too. A partial parse such as "5x" has already written o.seed, but the whole
            // Options is then dropped.
            auto [ptr, ec] = std::from_chars(v, end, o.seed);
            if (ec != std::errc() || ptr != end) {
                error = "--seed needs a non-negative integer, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--frame-time") {
            const char* v = value("--frame-time");
            if (!v) return std::nullopt;
            const char* end = v + std::strlen(v);
            float f = 0;
            auto [ptr, ec] = std::from_chars(v, end, f);
            // from_chars also reads "inf" and "nan", and NaN would pass both range comparisons,
            // hence isfinite. A fraction such as "1/60" stops at the slash and is refused; it has
            // to be given as 0.0166667.
            if (ec != std::errc() || ptr != end || !std::isfinite(f) || f <= 0 || f > 1) {
                error = "--frame-time needs seconds above 0 and at most 1, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.frameTime = f;
        } else if (arg == "--width" || arg == "--height" || arg == "--frames") {
            const std::string name(arg);
            const char* v = value(argv[i]);
            if (!v) return std::nullopt;
            const bool frames = name == "--frames";
            // Refusing 0 for --frames leaves 0 in Options free to mean "not given", which the
            // checks after the loop rely on.
            const auto n = frames ? boundedInt(v, 1, 100000) : boundedInt(v, 64, 16384);
            if (!n) {
                error = name +
                        (frames ? " needs a whole number from 1 to 100000, not '"
                                : " needs a whole number of pixels from 64 to 16384, not '") +
                        std::string(v) + "'";
                return std::nullopt;
            }
            (frames ? o.frames : name == "--width" ? o.width : o.height) = *n;
        } else if (arg == "--max-fps") {
            const char* v = value("--max-fps");
            if (!v) return std::nullopt;
            o.maxFps = boundedInt(v, 0, 1000);
            // Tests whether there is a value, not whether it is zero: 0 is valid and means no cap.
            if (!o.maxFps) {
                error = "--max-fps needs a whole number from 0 to 1000, not '" + std::string(v) + "'";
                return std::nullopt;
            }
        } else if (arg == "--lang") {
            const char* v = value("--lang");
            if (!v) return std::nullopt;
            const auto language = platform::services::languageFromLocale(v);
            // An empty value is refused on its own account, whatever languageFromLocale() makes of
            // it.
            if (*v == '\0' || language == platform::services::SystemLanguage::Unknown) {
                error =
                    "--lang needs a language code such as en, ru, pt, de, it, ja or fr, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.lang = language;
        } else if (arg == "--frame-stats") {
            o.frameStats = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--fps") {
            o.fps = true;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else {
            // Bare words end up here as well, since no positional arguments are taken.
            error = "unknown argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    if (!o.scene.empty() && !o.sceneFile.empty()) {
        error = "give --scene or --scene-file, not both";
        return std::nullopt;
    }
    if (o.frames > 0 && o.screenshot.empty()) {
        error = "--frames goes with --screenshot FILE";
        return std::nullopt;
    }
    // Presence counts, so even --max-fps 0 is refused with --headless.
    if (o.maxFps && o.headless) {
        error = "--max-fps needs the window, not --headless";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs the window, not --headless";
        return std::nullopt;
    }
    if (o.frameStats && !o.headless) {
        error = "--frame-stats goes with --headless";
        return std::nullopt;
    }
    if (!o.record.empty() && (o.headless || !o.screenshot.empty())) {
        error = "--record needs the window, not --headless or --screenshot";
        return std::nullopt;
    }
    // Filled in here and not as the member's initialiser: a default of 3 there would trip the
    // --frames check above on every run without --screenshot.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 3;
    return o;
}

} // namespace app
