#pragma once
// Parses a list of arguments as the castaway executable would see them.

#include "app/options.h"

#include <string>
#include <vector>

inline std::optional<app::Options> parseArgs(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "castaway");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data(), error);
}
