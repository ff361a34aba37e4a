/*
 * Checks the formatter that gives scene files their one accepted layout. Text goes in and comes
 * out laid out afresh with its values and key order kept, and a second pass over the result must
 * change nothing. Refused text yields an error and leaves the output string alone. The last test
 * applies the same formatter to the scene and template files in the asset folder.
 */
#include "platform/core/json_file.h"
#include "platform/core/scene_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform;

TEST(SceneWriter, PrintsNumberArraysOnOneLineAndEverythingElseOneItemALine) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // 18446744073709551615 is the largest unsigned 64-bit number; going through a double would
    // turn it into 18446744073709551616.
    const Case cases[] = {
        {R"({"name": "A", "position": [0, 50.0, -0.5], "components": [{"type": "T", "fields": {}}], "children": []})",
         "{\n"
         "  \"name\": \"A\",\n"
         "  \"position\": [0, 50, -0.5],\n"
         "  \"components\": [\n"
         "    {\n"
         "      \"type\": \"T\",\n"
         "      \"fields\": {}\n"
         "    }\n"
         "  ],\n"
         "  \"children\": []\n"
         "}\n"},
        // Mixed and non-number arrays keep one element a line; key order is the file's own.
        {R"({"z": ["a", 1], "a": [true]})", "{\n  \"z\": [\n    \"a\",\n    1\n  ],\n  \"a\": [\n    true\n  ]\n}\n"},
        // Shortest forms that read back as the same number; -0 and huge whole numbers keep their form.
        {"[0.72, 0.1, -360.0, 1e300, -0.0, 18446744073709551615, 1.5e-7]",
         "[0.72, 0.1, -360, 1e+300, -0.0, 18446744073709551615, 1.5e-07]\n"},
        {R"({"text": "caf\u00e9 \"q\"\n", "n": null})", "{\n  \"text\": \"café \\\"q\\\"\\n\",\n  \"n\": null\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string out, again, error;
        ASSERT_TRUE(formatSceneText(c.input, "t.json", out, error)) << error;
        EXPECT_EQ(out, c.expected);
        ASSERT_TRUE(formatSceneText(out, "t.json", again, error)) << error;
        EXPECT_EQ(again, out); // formatting a formatted file changes nothing
        // The layout may change but not the data: 50.0 and 50 differ as text and must be equal
        // once parsed.
        EXPECT_EQ(Json::parse(out), Json::parse(c.input));
    }
}

TEST(SceneWriter, RefusesTextThatIsNotJsonOrNestedTooDeep) {
    // Filled beforehand to show that a refusal does not write to out. Both failing calls come
    // before the check, and the successful one after it.
    std::string out = "untouched", error;
    EXPECT_FALSE(formatSceneText("{\"a\": [1, 2,]}", "bad.json", out, error));
    EXPECT_EQ(error.rfind("bad.json: bad JSON at line 1, column 13", 0), 0u) << error;
    // One bracket over the limit of 256 is refused, and exactly 256 pass below.
    const std::string deep = std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    EXPECT_FALSE(formatSceneText(deep, "deep.json", out, error));
    EXPECT_EQ(error, "deep.json: nested deeper than 256 levels");
    EXPECT_EQ(out, "untouched");
    const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_TRUE(formatSceneText(deepest, "deep.json", out, error)) << error;
}

TEST(SceneWriter, CheckedInScenesAndTemplatesAreInTheHouseFormat) {
    int checked = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(CASTAWAY_ASSET_DIR) / folder)) {
            // Only files directly in the two folders are visited, not those in subfolders.
            if (entry.path().extension() != ".json") continue;
            ++checked;
            std::string text, formatted, error;
            ASSERT_TRUE(readTextFile(entry.path(), text).ok()) << entry.path();
            ASSERT_TRUE(formatSceneText(text, entry.path().string(), formatted, error)) << error;
            // Compared inside EXPECT_TRUE so that a failure prints the hint below and not two
            // whole files.
            EXPECT_TRUE(text == formatted)
                << entry.path().string() << " is not in the house format; run scripts/format-scene "
                << entry.path().string();
        }
    // Without a minimum, empty folders would let the test pass with nothing checked.
    EXPECT_GE(checked, 3);
}
