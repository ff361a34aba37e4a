// castaway: the game. Windowed by default; --headless runs scenes and scripts without a window.

#include "app/headless.h"
#include "app/options.h"
#include "app/window/windowed_run.h"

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
        // Without a display the window says so in one sentence and the headless demo runs instead.
        if (!options->headless)
            if (auto status = app::window::runWindowed(*options)) return *status;
        return app::runHeadless(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "castaway: %s\n", e.what());
        return 2;
    }
}
