/*
 * Checks how experience points turn into levels and how the bar and labels follow. Points go in
 * through setCurExp, addExp or a selector; the controller applies the level rule and rewrites its
 * display at once, with no frame needed. SetUp runs one frame first, because the starting labels
 * and the static Instance used by the tests must be in place.
 */
#include "platform/core/engine.h"
#include "platform/core/selector.h"
#include "platform/ui/graphic.h"
#include "progression/experience_controller.h"
#include "progression/register_types.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using game::ExperienceController;

// The placeholder texts show that the controller overwrites both labels when it starts.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [{"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
    {"name": "Exp", "components": [{"type": "Text", "fields": {"text": "scene"}}]},
    {"name": "Lvl", "components": [{"type": "Text", "fields": {"text": "scene"}}]}]},
  {"name": "Progress", "components": [{"type": "ExperienceController", "fields": {
    "fillExp": "Canvas/Bar:Image", "expText": "Canvas/Exp:Text", "lvlText": "Canvas/Lvl:Text"}}]}]})";

class ExperienceTest : public testing::Test {
protected:
    void SetUp() override {
        game::registerProgressionTypes();
        ASSERT_TRUE(world.load(kScene));
        world.frames(1);
        ASSERT_NE(ExperienceController::Instance.get(), nullptr);
    }
    ExperienceController& exp() { return *ExperienceController::Instance.get(); }
    std::string text(const char* path) { return world.object(path).getComponent<platform::ui::Text>()->text; }
    float fill() { return world.object("Canvas/Bar").getComponent<platform::ui::Image>()->fillAmount(); }

    testing_support::TestWorld world;
};

TEST_F(ExperienceTest, StartsAtLevelOneWithItsLabelsWritten) {
    EXPECT_EQ(exp().curLvl, 1);
    EXPECT_EQ(exp().curExp(), 0);
    EXPECT_EQ(text("Canvas/Lvl"), "Level 1");
    EXPECT_EQ(text("Canvas/Exp"), "0/15");
    exp().addExp();
    EXPECT_EQ(text("Canvas/Exp"), "1/15");
    EXPECT_EQ(text("Canvas/Lvl"), "Level 1");
    EXPECT_FLOAT_EQ(fill(), 1.0f / 15);
}

TEST_F(ExperienceTest, LevelUpRule) {
    struct Case {
        const char* name;
        int level;
        int write;
        int wantLevel, wantExp;
        const char* wantLabel;
    };
    // The threshold is 10 + 5 * level: 15 at level 1, 20 at level 2. Reaching it raises the level
    // by one and sets the points to 0, so 40 points at level 1 give level 2, not 3. Level -7 is
    // read as 0 with a threshold of 10, so writing 10 gives level 1 and the label 0/15.
    const Case cases[] = {
        {"the fifteenth point of level 1 starts level 2 empty", 1, 15, 2, 0, "0/20"},
        {"a surplus is dropped, not carried", 1, 40, 2, 0, "0/20"},
        {"one short of the threshold stays", 2, 19, 2, 19, "19/20"},
        {"a restored level 0 has a threshold of 10", 0, 9, 0, 9, "9/10"},
        {"a restored negative level is read as 0", -7, 10, 1, 0, "0/15"},
        {"a negative write stores 0", 3, -5, 3, 0, "0/25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing the level field directly applies no rule; the write of points after it does, and
        // refreshes the label.
        exp().curLvl = c.level;
        exp().setCurExp(c.write);
        EXPECT_EQ(exp().curLvl, c.wantLevel);
        EXPECT_EQ(exp().curExp(), c.wantExp);
        EXPECT_EQ(text("Canvas/Exp"), c.wantLabel);
    }
}

TEST_F(ExperienceTest, FourteenAndOnePointsGiveLevelTwoWithAnEmptyBar) {
    exp().setCurExp(14);
    exp().addExp();
    EXPECT_EQ(text("Canvas/Lvl"), "Level 2");
    EXPECT_EQ(text("Canvas/Exp"), "0/20");
    EXPECT_FLOAT_EQ(fill(), 0.0f);
}

// 10 + 5 * level does not fit an int at this level. The test fixes no exact result, only that
// level, points and threshold stay in range.
TEST_F(ExperienceTest, HugeLevelsAndPointsSaturateInsteadOfWrapping) {
    exp().curLvl = std::numeric_limits<int>::max();
    exp().setCurExp(std::numeric_limits<int>::max());
    exp().addExp();
    EXPECT_GE(exp().curLvl, 1);
    EXPECT_GE(exp().curExp(), 0);
    EXPECT_GT(exp().expNextLvl(), 0);
}

TEST_F(ExperienceTest, ScriptsWriteThePropertyAndTheDisplayFollows) {
    // The selector reaches the property's setter and not a bare field, so the label changes too.
    ASSERT_TRUE(platform::writeSelector(world.engine(), "Progress:ExperienceController.curExp", 3).ok());
    EXPECT_EQ(text("Canvas/Exp"), "3/15");
}

} // namespace
