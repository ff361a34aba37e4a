#pragma once
// Command-line options of the castaway executable.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;     ///< --scene NAME
    std::string sceneFile; ///< --scene-file FILE
    uint64_t seed = 1;
    float frameTime = 1.0f / 60.0f; ///< [Units: s]
    std::string prefs;  ///< --prefs FILE
    std::string script; ///< --script FILE
    std::string assets; ///< --assets DIR
    bool help = false;
};

/// Parses argv; on a bad argument returns nothing and sets `error` to one sentence.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

/// The usage text printed by --help.
const char* usage();

} // namespace app
