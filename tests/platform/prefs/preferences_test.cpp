/*
 * Checks preferences as a system of the engine: repeated lookups reach the same values, changing
 * the path switches files, and destroying the engine saves what is pending.
 */
#include "platform/prefs/preferences.h"

#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;
using platform::prefs::Preferences;
using platform::prefs::PreferenceStore;

namespace {

namespace fs = std::filesystem;

TEST(Preferences, EngineSystemOpensTheChosenFileAndCommitsAtShutdown) {
    const fs::path dir = fs::temp_directory_path() / ("castaway-prefs-system-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // Neither folder exists yet, so opening each file has to create its parents.
    const fs::path first = dir / "a" / "prefs.sqlite", second = dir / "b" / "prefs.sqlite";
    {
        Engine engine;
        auto& prefs = engine.system<Preferences>();
        prefs.setPath(first);
        prefs.setInt("quality", 3);
        EXPECT_EQ(engine.system<Preferences>().getInt("quality"), 3);
        // Moving to another file commits the first one and starts from what the second holds.
        prefs.setPath(second);
        EXPECT_EQ(prefs.path(), second);
        EXPECT_FALSE(prefs.hasKey("quality"));
        prefs.setFloat("volume", 0.25f);
    }
    // No flush is called anywhere, so "volume" can only have been saved when the engine was
    // destroyed.
    EXPECT_EQ(PreferenceStore(first).getInt("quality"), 3);
    EXPECT_EQ(PreferenceStore(second).getFloat("volume"), 0.25f);
    fs::remove_all(dir);
}

} // namespace
