/*
 * Checks the command-line parser through parseArgs, which puts a program name before the list and
 * hands it to app::parseOptions. One long list must fill the matching fields; after that, each
 * list in a table of bad ones must give no result and one exact sentence in `error`.
 */
#include "parse_args.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Options, ReadsEveryFlagAndRefusesBadValuesWithOneSentence) {
    std::string error;
    auto o = parseArgs({"--headless", "--scene", "Game", "--seed", "42", "--frame-time", "0.02", "--script", "s.json",
                        "--prefs", "p.sqlite", "--frame-stats", "--lang", "ja_JP.UTF-8"},
                       error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scene, "Game");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_FLOAT_EQ(o->frameTime, 0.02f);
    EXPECT_EQ(o->script, "s.json");
    EXPECT_EQ(o->prefs, "p.sqlite");
    EXPECT_TRUE(o->frameStats);
    EXPECT_EQ(o->lang, platform::services::SystemLanguage::Japanese);
    // A bare code is accepted as well as the form with region and encoding used above.
    EXPECT_EQ(parseArgs({"--lang", "fr"}, error)->lang, platform::services::SystemLanguage::French);

    // Each row holds the whole sentence, with the refused value in quotes where there is one, so
    // rewording a message means changing it here too.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--seed", "-1"}, "--seed needs a non-negative integer, not '-1'"},
        {{"--frame-time", "0"}, "--frame-time needs seconds above 0 and at most 1, not '0'"},
        {{"--frame-time", "nan"}, "--frame-time needs seconds above 0 and at most 1, not 'nan'"},
        {{"--script"}, "--script needs a value"},
        {{"--scene", "A", "--scene-file", "b.json"}, "give --scene or --scene-file, not both"},
        {{"--fly"}, "unknown argument '--fly'"},
        {{"--headless", "--record", "r.json"}, "--record needs the window, not --headless or --screenshot"},
        {{"--frame-stats"}, "--frame-stats goes with --headless"},
        {{"--lang", "xx"}, "--lang needs a language code such as en, ru, pt, de, it, ja or fr, not 'xx'"},
        {{"--lang", ""}, "--lang needs a language code such as en, ru, pt, de, it, ja or fr, not ''"},
    };
    for (const auto& [args, message] : bad) {
        // The rows share `error`; clearing it keeps an earlier sentence from passing for a missing
        // one.
        error.clear();
        EXPECT_FALSE(parseArgs(args, error));
        EXPECT_EQ(error, message);
    }
}
