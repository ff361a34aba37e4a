/*
 * Loads a world with one Animator and works its parameters by two routes, direct calls and text
 * selectors resolved through the engine, which must agree on the same state. Bools keep their
 * value until written again or replaced by a loaded list. A trigger is pending until consumed or
 * reset, while its firings go into a separate record that neither action shortens. Slots are
 * handles that must keep naming the same parameter as others come and go.
 */
#include "test_world.h"

#include "platform/core/selector.h"
#include "platform/render/animator.h"
#include "platform/render/register_types.h"

#include <gtest/gtest.h>

using namespace platform;
using render::Animator;

namespace {

class AnimatorTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the load, which looks up "Animator" by its type name.
        render::registerTypes();
        ASSERT_TRUE(world.load(R"({"objects": [{"name": "Hands", "components": [{"type": "Animator",
            "fields": {"controller": "hands", "parameters": [{"name": "isWalk", "value": true}]}}]}]})"));
        anim = world.object("Hands").getComponent<Animator>();
    }
    testing_support::TestWorld world;
    // Owned by the object in `world`, so it is valid only while that object exists.
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, BoolsReadBackAndUnknownOnesAreFalse) {
    EXPECT_TRUE(anim->getBool("isWalk")) << "from the scene file";
    anim->setBool("isWalk", false);
    anim->setBool("isWalkAttack", true);
    EXPECT_FALSE(anim->getBool("isWalk"));
    EXPECT_TRUE(anim->getBool("isWalkAttack"));
    EXPECT_FALSE(anim->getBool("never"));
    ASSERT_TRUE(callSelector(world.engine(), "Hands:Animator.SetBool", Json::array({"isWalk", true})).ok());
    EXPECT_TRUE(anim->getBool("isWalk"));
}

TEST_F(AnimatorTest, TriggersStaySetUntilConsumedOrResetAndEveryFiringIsRecorded) {
    // Moves the clock on so that the recorded frames can be told apart: Attack fires at frame 3
    // and, after one more frame, Throw at frame 4.
    world.frames(3);
    anim->setTrigger("Attack");
    anim->setTrigger("Attack");
    EXPECT_TRUE(anim->isTriggerSet("Attack"));
    EXPECT_TRUE(anim->consumeTrigger("Attack"));
    EXPECT_FALSE(anim->consumeTrigger("Attack")) << "two firings before a consume are one pending trigger";
    world.frames(1);
    ASSERT_TRUE(callSelector(world.engine(), "Hands:Animator.SetTrigger", Json::array({"Throw"})).ok());
    ASSERT_TRUE(callSelector(world.engine(), "Hands:Animator.ResetTrigger", Json::array({"Throw"})).ok());
    EXPECT_FALSE(anim->isTriggerSet("Throw"));
    // Counts firings, not pending triggers: Attack was consumed once but fired twice, and Throw
    // counts although it was reset.
    EXPECT_EQ(anim->triggerCount("Attack"), 2);
    EXPECT_EQ(anim->triggerCount("Throw"), 1);

    Json record;
    ASSERT_TRUE(readSelector(world.engine(), "Hands:Animator.firedTriggers", record).ok());
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0]["name"], "Attack");
    EXPECT_EQ(record[0]["frame"], 3);
    EXPECT_EQ(record[2]["name"], "Throw");
    EXPECT_EQ(record[2]["frame"], 4);
}

TEST_F(AnimatorTest, ParametersListInNameOrderAndNamesThatShareAStartStayApart) {
    // Added out of order, with every name true except "a". Several are prefixes of others, which
    // would expose a lookup that compares only the start of a name.
    for (const char* name : {"run", "isWalkAttack", "a", "isWalkA", "zz"})
        anim->setBool(name, name[0] != 'a');
    Json listed;
    ASSERT_TRUE(readSelector(world.engine(), "Hands:Animator.parameters", listed).ok());
    // Six names although the loop sets five: "isWalk" comes from the scene file.
    const std::vector<std::string> names = {"a", "isWalk", "isWalkA", "isWalkAttack", "run", "zz"};
    ASSERT_EQ(listed.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(listed[i]["name"], names[i]);
        EXPECT_EQ(listed[i]["value"], names[i] != "a");
    }
    anim->setBool("isWalkA", false);
    EXPECT_TRUE(anim->getBool("isWalk"));
    EXPECT_TRUE(anim->getBool("isWalkAttack"));
    EXPECT_FALSE(anim->getBool("isWalkA"));

    anim->setTrigger("AttackB");
    anim->setTrigger("Attack");
    EXPECT_TRUE(anim->consumeTrigger("Attack"));
    EXPECT_FALSE(anim->consumeTrigger("Attack"));
    EXPECT_TRUE(anim->isTriggerSet("AttackB")) << "consuming one trigger leaves another of a longer name";
    // "Attac" begins both fired names but was never fired itself; matching by prefix would give 2.
    EXPECT_EQ(anim->triggerCount("Attac"), 0);

    // A written list replaces the bools; a name given twice keeps its last value.
    ASSERT_TRUE(writeSelector(world.engine(), "Hands:Animator.parameters",
                              Json::parse(R"([{"name": "z", "value": true}, {"name": "b", "value": true},
                                            {"name": "z", "value": false}])"))
                    .ok());
    ASSERT_TRUE(readSelector(world.engine(), "Hands:Animator.parameters", listed).ok());
    // "z" was given as true and then false, so false remains. The bools set earlier are gone
    // because the list replaces them.
    EXPECT_EQ(listed, Json::parse(R"([{"name": "b", "value": true}, {"name": "z", "value": false}])"));
    EXPECT_FALSE(anim->getBool("isWalk"));
}

TEST_F(AnimatorTest, ASlotNamesItsParameterThroughLaterNamesAndLoadsAndStaysOutOfTheList) {
    const Animator::Slot walk = anim->boolSlot("isWalk");
    // A slot can be taken before its parameter has been set. Until then it reads as false.
    const Animator::Slot run = anim->boolSlot("isRun");
    const Animator::Slot hit = anim->triggerSlot("Hit");
    EXPECT_TRUE(anim->getBool(walk));
    EXPECT_FALSE(anim->getBool(run)) << "a bool not set yet";
    Json listed;
    ASSERT_TRUE(readSelector(world.engine(), "Hands:Animator.parameters", listed).ok());
    EXPECT_EQ(listed, Json::parse(R"([{"name": "isWalk", "value": true}])")) << "a slot alone lists nothing";

    // Names that sort before theirs leave the slots where they were.
    anim->setBool("a", true);
    // Set by name and read back through the slot taken earlier, so both must lead to the same
    // parameter.
    anim->setBool("isRun", true);
    EXPECT_TRUE(anim->getBool(walk));
    EXPECT_TRUE(anim->getBool(run));
    ASSERT_TRUE(writeSelector(world.engine(), "Hands:Animator.parameters",
                              Json::parse(R"([{"name": "isRun", "value": true}, {"name": "b", "value": true}])"))
                    .ok());
    EXPECT_FALSE(anim->getBool(walk)) << "a load clears the bools it does not list";
    EXPECT_TRUE(anim->getBool(run));
    ASSERT_TRUE(readSelector(world.engine(), "Hands:Animator.parameters", listed).ok());
    EXPECT_EQ(listed, Json::parse(R"([{"name": "b", "value": true}, {"name": "isRun", "value": true}])"));

    // "Attack" sorts before "Hit", so a slot that was a plain position in a sorted list would now
    // consume the wrong trigger.
    anim->setTrigger("Attack");
    anim->setTrigger("Hit");
    EXPECT_TRUE(anim->consumeTrigger(hit));
    EXPECT_FALSE(anim->consumeTrigger(hit));
    EXPECT_FALSE(anim->isTriggerSet("Hit")) << "consumed through its slot";
    EXPECT_TRUE(anim->isTriggerSet("Attack"));
}

TEST_F(AnimatorTest, TheRecordKeepsOnlyTheLatestFirings) {
    for (int i = 0; i < 100; ++i)
        anim->setTrigger("t" + std::to_string(i));
    ASSERT_EQ(anim->firedRecord().size(), Animator::kRecordLength);
    // 100 firings with t36 as the oldest kept leaves t36 to t99, which is 64 entries. The oldest
    // are dropped first.
    EXPECT_EQ(anim->firedRecord().front().name, "t36");
    EXPECT_EQ(anim->firedRecord().back().name, "t99");
}

} // namespace
