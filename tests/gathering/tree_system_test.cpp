/*
 * Runs a tree through minutes of simulated time and checks when it grows, when bananas appear and
 * where they hang. Each test loads its own world and finds the bananas by tag. The prefab is
 * itself a tagged object in the scene, so counts include it and begin at one.
 */
#include "gathering/register_types.h"
#include "gathering/tree_system.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

// A tree with its trunk and four branches; bananas are copies of "Banana", hung far away.
constexpr const char* kScene = R"({"objects": [
  {"name": "Banana", "tag": "Banana", "position": [100, 100, 100]},
  {"name": "Tree", "position": [0, 0, 0], "scale": [0.2, 0.2, 0.2],
   "components": [{"type": "TreeSystem", "fields": {"prefabBanana": "Banana"}}],
   "children": [{"name": "Trunk", "position": [0, 0, 0]}, {"name": "B1", "position": [1, 10, 0]},
                {"name": "B2", "position": [-1, 10, 0]}, {"name": "B3", "position": [0, 10, 1]},
                {"name": "B4", "position": [0, 10, -1]}]}]})";

// A binary frame time, so that the growth times add up exactly.
constexpr float kDt = 1.0f / 64;

TEST(TreeSystem, GrowsForTwoMinutesThenBearsEveryThirtySeconds) {
    game::registerGatheringTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(kScene));
    Transform& tree = world.object("Tree").transform();
    std::vector<float> growthTimes, bananaTimes;
    float lastScale = 0.2f;
    size_t bananas = 1;
    while (world.engine().time() < 200) {
        world.frames(1, kDt);
        // Growth goes from 0.2 to 1.2 in 20 steps of 0.05, one about every 6 s, so the last comes
        // near 19 * 6 = 114 s. The small margin keeps rounding from counting as a step.
        if (tree.localScale().x > lastScale + 1e-4f) {
            growthTimes.push_back(world.engine().time());
            lastScale = tree.localScale().x;
        }
        const size_t now = world.engine().findObjectsWithTag("Banana").size();
        // Only a rise in the count is recorded.
        if (now > bananas) bananaTimes.push_back(world.engine().time());
        bananas = now;
    }
    ASSERT_EQ(growthTimes.size(), 20u);
    EXPECT_NEAR(growthTimes.front(), 0, 0.02f);
    EXPECT_NEAR(growthTimes.back(), 114, 0.5f);
    EXPECT_NEAR(tree.localScale().x, 1.2f, 1e-3f);
    ASSERT_GE(bananaTimes.size(), 2u);
    EXPECT_GE(bananaTimes[0], 120);
    // The window after 120 s is one growth interval wide, with 0.1 s to spare.
    EXPECT_LE(bananaTimes[0], 126.1f);
    EXPECT_NEAR(bananaTimes[1] - bananaTimes[0], 30, 0.1f);
}

TEST(TreeSystem, BananasHangAtTheBranchesNeverTheTrunkAndOneABranch) {
    game::registerGatheringTypes();
    testing_support::TestWorld world(7);
    ASSERT_TRUE(world.load(kScene));
    // 1325 s leave time for about forty bearings on four branches, so a branch used twice would
    // push the count past five. The coarse step keeps this to 5300 frames.
    world.seconds(125 + 30 * 40, 0.25f);
    const auto bananas = world.engine().findObjectsWithTag("Banana");
    EXPECT_EQ(bananas.size(), 4u + 1u); // one on each branch, and the original
    const Vec3 trunk = world.object("Tree/Trunk").transform().position();
    // The original passes through this check too; at (100, 100, 100) it is far from the trunk.
    for (GameObject* b : bananas)
        EXPECT_GT(glm::distance(b->transform().position(), trunk), 1.0f);
}

TEST(TreeSystem, ATreeWithoutBranchesGrowsButHangsNothing) {
    game::registerGatheringTypes();
    testing_support::TestWorld world;
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "Banana", "tag": "Banana", "position": [100, 100, 100]},
        {"name": "Tree", "components": [{"type": "TreeSystem", "fields": {"prefabBanana": "Banana"}}]}]})"));
    world.seconds(200, 0.25f);
    EXPECT_EQ(world.engine().findObjectsWithTag("Banana").size(), 1u);
    // This tree is given no scale and starts from the default of 1, so 1.5 is reached only if
    // growth goes on without branches.
    EXPECT_GT(world.object("Tree").transform().localScale().x, 1.5f);
}

} // namespace
