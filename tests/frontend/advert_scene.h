#pragma once
// Advert test scenes: an Advertisement with its settings record, and the desktop service's record of calls.

#include "frontend/advertisement.h"
#include "frontend/register_types.h"
#include "platform/services/advertising.h"
#include "platform/services/desktop_advertising.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace frontend_test {

// A binary fraction, so that frame times add up exactly.
inline constexpr float kDt = 1.0f / 64;

/// The Advertisement object with the settings given as JSON fields ("" for the defaults); `extra`
/// adds further top-level objects (each followed by a comma).
inline std::string advertScene(const std::string& settings, const std::string& extra = "") {
    return R"({"objects": [)" + extra + R"(
  {"name": "Advertisement", "components": [
    {"type": "AdvertisementSO", "fields": {)" +
           settings + R"(}},
    {"type": "Advertisement", "fields": {"ads": "Advertisement:AdvertisementSO"}}]}]})";
}

/// Settings that ask the desktop service (so each advert shows in its record of calls).
inline const std::string kLiveSettings = R"("gameId": "castaway-test", "isTest": false)";

/// Counts the desktop service's calls of one operation and placement.
inline int callsOf(platform::Engine& engine, const std::string& operation, const std::string& placement) {
    int n = 0;
    for (const auto& c : engine.system<platform::services::Advertising>().desktop()->calls())
        if (c.operation == operation && c.argument == placement) ++n;
    return n;
}

inline Vantor::Advertisement* adverts() { return Vantor::Advertisement::Instance(); }

} // namespace frontend_test
