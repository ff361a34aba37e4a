// castaway: the game. Windowed by default; --headless runs scenes and scripts without a window.

#include "app/headless.h"
#include "app/options.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        std::string error;
        auto options = app::parseOptions(argc, argv, error);
        if (!options) {
            std::fprintf(stderr, "castaway: %s\n%s", error.c_str(), app::usage());
            return 2;
        }
        if (options->help) {
            std::fputs(app::usage(), stdout);
            return 0;
        }
        if (!options->headless)
            std::fputs("castaway: this build has no window front end yet; running the headless demo.\n", stderr);
        return app::runHeadless(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "castaway: %s\n", e.what());
        return 2;
    }
}
