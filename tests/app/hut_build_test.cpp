#include "app/register_types.h"
#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/json_file.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

namespace {

using platform::Json;

// hut_build.json plays the hut as a player would: the backpack button, a slot, Use, a look, Build (with the
// animals sent away, so that no boar shoves the builder out of the hut).
TEST(HutBuild, TheScriptBuildsAFloorFourWallsADoorARoofAWorkbenchAndABedOnTheIsland) {
    app::registerAllTypes();
    platform::Engine engine(1);
    engine.setAssetRoot(CASTAWAY_ASSET_DIR);
    ASSERT_TRUE(engine.loadSceneNow("Game").ok());
    std::ostringstream out;
    app::ScriptRunner runner(engine, 1.0f / 60.0f, out);
    app::addInputSteps(runner);
    std::string text;
    ASSERT_TRUE(platform::readTextFile(std::string(CASTAWAY_APP_TESTS_DIR) + "/hut_build.json", text).ok());
    const platform::Status s = runner.run(Json::parse(text), "hut_build.json");
    ASSERT_TRUE(s.ok()) << s.error;

    const Json values = Json::parse(out.str())["values"];
    struct Piece {
        int id;
        float x, y, z;
    };
    // Floor, the north and east walls, the door wall and its door, the west wall, the roof, workbench, bed.
    constexpr std::array<Piece, 9> kHut{{{0, 1, 7, 3},
                                         {1, 1, 7, 4.5f},
                                         {1, 2.5f, 7, 3},
                                         {4, 1, 7, 1.5f},
                                         {5, 0.5f, 7, 1.5f},
                                         {1, -0.5f, 7, 3},
                                         {3, 1, 9.6f, 3},
                                         {8, 1, 7.5f, 4},
                                         {11, 0, 7.5f, 3}}};
    ASSERT_EQ(values["@Building.amountBuild"], 9) << out.str();
    for (size_t i = 0; i < kHut.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string n = "[" + std::to_string(i) + "]";
        EXPECT_EQ(values["@Building.buildId" + n], kHut[i].id);
        EXPECT_NEAR(values["@Building.posBuildX" + n].get<float>(), kHut[i].x, 1e-3f);
        EXPECT_NEAR(values["@Building.posBuildY" + n].get<float>(), kHut[i].y, 1e-3f);
        EXPECT_NEAR(values["@Building.posBuildZ" + n].get<float>(), kHut[i].z, 1e-3f);
    }
}

} // namespace
