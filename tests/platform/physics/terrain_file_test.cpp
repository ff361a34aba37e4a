/*
 * Checks the text format for terrain heights, first by parsing strings directly and then through
 * scenes whose terrain names a file. The parser tests pin the values read and the exact error
 * texts. For the scene tests a fixture makes a folder of terrain files, points the engine's asset
 * root at it and loads scenes of one object; types must be registered and the root set before such
 * a load. A parser error comes back as the end of the loader's message, behind the scene, object,
 * component and field.
 */
#include "test_world.h"

#include "platform/physics/register_types.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/terrain_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace platform;
using namespace platform::physics;

TEST(TerrainFile, ReadsOneRowOfHeightsALine) {
    std::string error;
    // Mixes both line endings, a blank line, a tab and an exponent. The blank line adds no row, so
    // the result is 2 rows and not 3.
    const auto grid = parseHeightGrid("-22 -19.46 3\r\n\n0.5\t1e-3 7\n", error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->rows, 2);
    EXPECT_EQ(grid->heights, (std::vector<float>{-22, -19.46f, 3, 0.5f, 1e-3f, 7}));
}

TEST(TerrainFile, RefusesGridsThatCannotBeUsedSayingWhere) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 2 3\n4 5\n", "line 2 has 2 heights, line 1 has 3"},
        {"1 2\n\n3 4 5\n", "line 3 has 3 heights, line 1 has 2"},
        {"1 2\n", "needs at least 2 rows of at least 2 heights, found 1 of 2"},
        {"1\n2\n", "needs at least 2 rows of at least 2 heights, found 2 of 1"},
        {"", "needs at least 2 rows of at least 2 heights, found 0 of 0"},
        {"1 2\n3 x4\n", "line 2: expected a number, found 'x4'"},
        {"1 2,\n3 4\n", "line 1: expected a number, found '2,'"},
        {"1 1e39\n3 4\n", "line 1: expected a finite number, found '1e39'"},
        {"1 2\nnan 4\n", "line 2: expected a finite number, found 'nan'"},
        {"1 2\n3 -inf\n", "line 2: expected a finite number, found '-inf'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseHeightGrid(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

class TerrainHeightmapTest : public testing::Test {
protected:
    void SetUp() override {
        registerTypes();
        // A folder of its own per test and process: ctest runs tests side by side.
        m_root = std::filesystem::path(testing::TempDir()) /
                 ("castaway_terrains_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "terrains");
        write("Hill", "0 1 2\n3 4 5\n");
        write("Ragged", "0 1 2\n3 4\n");
        // A directory whose name ends in .txt: the path exists, so this reaches the "not a regular
        // file" error instead of the "no such terrain file" one.
        std::filesystem::create_directories(m_root / "terrains" / "Folder.txt");
        world.engine().setAssetRoot(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a scene is loaded.
        std::ofstream(m_root / "terrains" / (name + ".txt")) << text;
    }
    // A scene of one terrain whose fields are `fields`; the loader's message, or "" when it loads.
    std::string loadTerrain(const std::string& fields) {
        // The fields are pasted in as raw JSON, so callers pass a whole object with its braces,
        // and escapes in it are decoded by the scene loader.
        const std::string text =
            R"({"objects": [{"name": "Ground", "components": [{"type": "TerrainCollider", "fields": )" + fields +
            "}]}]}";
        Status s = world.engine().loadSceneText(text, "t.json");
        return s.error;
    }
    // Builds the path just as write() does. The expected messages contain it literally, so it must
    // match the loader's own spelling of the path.
    std::string file(const std::string& name) const { return (m_root / "terrains" / (name + ".txt")).string(); }

    testing_support::TestWorld world;
    std::filesystem::path m_root;
};

TEST_F(TerrainHeightmapTest, ANamedTerrainFileGivesColumnsRowsAndHeights) {
    ASSERT_EQ(loadTerrain(R"({"size": [4, 2], "heightmap": "Hill"})"), "");
    const auto* t = world.object("Ground").getComponent<TerrainCollider>();
    EXPECT_EQ(t->heightmap, "Hill");
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->rows(), 2);
    // Heights are stored row after row, so the sample at column x of row z is at index z * columns
    // + x; the second line of the file starts at index 3.
    EXPECT_EQ(t->heights(), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(t->valid());
    EXPECT_FLOAT_EQ(t->sampleHeight(0, 2), 3.0f); // the second line is the row at the far z edge
}

TEST_F(TerrainHeightmapTest, RefusesTheSceneNamingTheTerrainFile) {
    struct Case {
        const char* name;
        std::string error;
    };
    const std::string where = "t.json: object 'Ground' component 'TerrainCollider' field 'heightmap': ";
    const std::string badName = where + "expected the name of a file in terrains/ without .txt (no '/', '..', "
                                        "leading '.' or control character)";
    const Case cases[] = {
        {"Missing", where + file("Missing") + ": no such terrain file"},
        {"Ragged", where + file("Ragged") + ": line 2 has 2 heights, line 1 has 3"},
        {"Folder", where + file("Folder") + ": not a regular file"},
        {"../terrains/Hill", badName},
        {".hidden", badName},
        {"Hill\\u0000x", badName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadTerrain(std::string(R"({"heightmap": ")") + c.name + "\"}"), c.error);
    }
    // The refused loads above must not leave their object behind in the engine.
    EXPECT_EQ(world.engine().find("Ground"), nullptr);
}

} // namespace
