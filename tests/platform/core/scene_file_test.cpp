#include "probes.h"
#include "test_world.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

using namespace platform;
using probes::Holder;

class SceneFileTest : public testing::Test {
protected:
    void SetUp() override { probes::registerProbes(); }
    testing_support::TestWorld world;
};

TEST_F(SceneFileTest, ReadsEveryKindOfFieldAndResolvesReferences) {
    ASSERT_TRUE(world.load(R"({"name": "S", "templates": {"Shell": {"tag": "Box"}}, "objects": [
        {"name": "A", "tag": "Player", "layer": 11, "active": true, "position": [1, 2, 3], "eulerAngles": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "Holder", "enabled": false, "fields": {
            "count": 3, "speed": 2.5, "flag": true, "mood": "Angry", "offset": [1, 0, -1], "tint": [1, 0, 0],
            "stats": {"hp": 7, "tags": ["x", "y"]}, "numbers": [4, 5, 6],
            "target": "B/Inner", "peer": "B:Holder", "prefab": "templates/Shell"}}]},
        {"name": "B", "components": [{"type": "Holder", "fields": {"mood": 3}}],
         "children": [{"name": "Inner", "active": false}]}]})"));
    GameObject& a = world.object("A");
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.layer(), 11);
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f);
    auto* h = a.getComponent<Holder>();
    EXPECT_FALSE(h->enabled());
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->mood, probes::Mood::Angry);
    EXPECT_EQ(h->tint, (Color{1, 0, 0, 1}));
    EXPECT_EQ(h->stats.hp, 7);
    EXPECT_EQ(h->stats.tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(h->numbers, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(h->target.get(), &world.object("B/Inner"));
    EXPECT_EQ(h->peer.get(), world.object("B").getComponent<Holder>());
    EXPECT_EQ(h->prefab.get(), world.engine().findTemplate("Shell"));
    EXPECT_EQ(world.object("B").getComponent<Holder>()->mood, probes::Mood::Angry); // by number
}

TEST_F(SceneFileTest, RefusesBadFilesWholeWithOneClearMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "bad.json: bad JSON at line 2, column 16"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: object 'A' component 'Nope': unknown component type"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]}]})",
         "bad.json: object 'A/B' component 'Holder' field 'cuont': unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "three"}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'count': expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"target": "Ghost"}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'target': no object 'Ghost'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"peer": "B"}}]}, {"name": "B"}]})",
         "bad.json: object 'A' component 'Holder' field 'peer': object 'B' has no Holder"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 0}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'speed': must be above 0"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onPress":
            {"target": "A:Holder", "method": "Add", "args": [1, "two"]}}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'onPress': Add: argument 2: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onPress":
            {"target": "A:Holder", "method": "Add", "args": [1]}}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'onPress': Holder has no operation 'Add' taking 1 argument(s)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mood": "Sleepy"}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'mood': unknown name 'Sleepy'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"stats": {"hp": 1.5}}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'stats': hp: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"numbers": [1, "x"]}}]}]})",
         "bad.json: object 'A' component 'Holder' field 'numbers': [1]: expected an integer"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]}]})",
         "bad.json: object 'A': two children named 'B'; sibling names must differ"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}]})", "bad.json: two objects named 'A' at the scene root"},
        {R"({"objects": [{"name": "A", "layer": 32}]})",
         "bad.json: object 'A': layer: expected an integer from 0 to 31"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "bad.json: object 'A': position: expected an array of 3 numbers"},
        {R"({"objects": [{"nmae": "A"}]})", "bad.json: object #1: unknown key 'nmae'"},
        {R"({"objects": [{"name": "A", "template": "Missing"}]})",
         "bad.json: object #1: template: no template 'Missing'"},
        {R"([1, 2])", "bad.json: a scene file is an object"},
        {"", "bad.json: bad JSON at line 1, column 1"},
    };
    ASSERT_TRUE(world.load(R"({"name": "Before", "objects": [{"name": "Kept"}]})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Status s = world.engine().loadSceneText(c.text, "bad.json");
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error.rfind(c.message, 0), 0u) << s.error;
        EXPECT_EQ(world.engine().sceneName(), "Before"); // nothing half-loaded
        EXPECT_NE(world.engine().find("Kept"), nullptr);
        EXPECT_EQ(world.engine().roots().size(), 1u);
    }
}

TEST_F(SceneFileTest, BindingsCallTheirOperationWithItsArguments) {
    ASSERT_TRUE(world.load(R"({"objects": [{"name": "B", "components": [{"type": "Holder", "fields": {
        "onPress": {"target": "T:Holder", "method": "Add", "args": [2, 5]}}}]},
        {"name": "T", "components": [{"type": "Holder"}]}]})"));
    EXPECT_TRUE(world.object("B").getComponent<Holder>()->onPress.invoke());
    EXPECT_EQ(world.object("T").getComponent<Holder>()->count, 7);
    world.engine().destroyImmediate(world.object("T"));
    EXPECT_FALSE(world.object("B").getComponent<Holder>()->onPress.invoke()); // the target is gone
}

TEST_F(SceneFileTest, ObjectsMayBeCopiesOfTemplatesWithOverrides) {
    ASSERT_TRUE(world.load(R"({"name": "S", "templates": {
        "Palm": {"tag": "Banana", "components": [{"type": "Holder", "fields": {"count": 1, "speed": 3, "level": 0.5}}]}},
        "objects": [{"name": "Palm1", "template": "Palm", "position": [5, 0, 0],
                     "components": [{"type": "Holder", "fields": {"count": 9}}]},
                    {"name": "Palm2", "template": "templates/Palm"}]})"));
    auto* h1 = world.object("Palm1").getComponent<Holder>();
    EXPECT_EQ(world.object("Palm1").tag(), "Banana");
    EXPECT_EQ(h1->count, 9);
    EXPECT_FLOAT_EQ(h1->speed, 3.0f);
    EXPECT_EQ(world.object("Palm1").components().size(), 2u); // the override did not add a second Holder
    EXPECT_EQ(world.object("Palm2").getComponent<Holder>()->count, 1);
    EXPECT_FLOAT_EQ(world.object("Palm2").getComponent<Holder>()->level(), 0.5f); // a marked property is copied
}
