/*
 * Exercises the text selectors that read, write and call into a live scene. A selector starts from
 * an object path with a component, or from "@" and a type name, then walks through fields, indices
 * and references. The tests share a scene with a chain of references from Player/Camera to Crate,
 * and two roots both called Crate. Writes are checked by reading back, and refused ones must leave
 * the old value in place. The scene dump closes the circle, as its paths have to find the same
 * objects again.
 */
#include "probes.h"
#include "test_world.h"

#include "platform/core/selector.h"

#include <gtest/gtest.h>

using namespace platform;

class SelectorTest : public testing::Test {
protected:
    void SetUp() override {
        probes::registerProbes();
        // Player/Camera refers to a Crate that comes later. The second Crate is created in code
        // because the loader refuses two roots of one name; its count of 99 tells it from the
        // first, which has 8.
        ASSERT_TRUE(world.load(R"({"name": "S", "objects": [
            {"name": "Player", "children": [{"name": "Camera", "position": [0, 1.5, 0],
              "components": [{"type": "Holder", "fields": {"numbers": [1, 2, 3], "stats": {"hp": 4},
                              "target": "Crate", "peer": "Crate:Holder"}}]}]},
            {"name": "Crate", "components": [{"type": "Holder", "fields": {"count": 8}}]},
            {"name": "Crate2", "components": [{"type": "Holder"}]}]})"));
        // A later sibling of the same name is addressed as Name[1].
        world.engine().createObject("Crate").addComponent<probes::Holder>().count = 99;
    }
    Json read(const std::string& sel) {
        Json out;
        Status s = readSelector(world.engine(), sel, out);
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // reported here and the caller goes on with out as it stands.
        EXPECT_TRUE(s.ok()) << sel << ": " << s.error;
        return out;
    }
    testing_support::TestWorld world;
};

TEST_F(SelectorTest, ReadsFieldsThroughPathsIndicesAndReferences) {
    // peer refers to a component, so its fields follow directly; target refers to an object, so a
    // component name must come next. A reference at the end of the selector reads as the path it
    // points to. "@Holder" reaches the one on Player/Camera, although the crates have Holders too.
    // doubled is worked out on reading, 8 * 2 = 16.
    const std::pair<const char*, Json> cases[] = {
        {"Player/Camera:Holder.numbers[1]", 2},
        {"Player/Camera:Holder.stats.hp", 4},
        {"Player/Camera:Holder.peer.count", 8},
        {"Player/Camera:Holder.target.Holder.count", 8},
        {"Player/Camera:Holder.target", "Crate"},
        {"Player/Camera:Holder.peer", "Crate:Holder"},
        {"@Holder.transform.position", Json::array({0.0, 1.5, 0.0})},
        {"@Holder.gameObject", "Player/Camera"},
        {"Crate[1]:Holder.count", 99},
        {"Player/Camera:Transform.localPosition", Json::array({0.0, 1.5, 0.0})},
        {"Player:Transform.active", true},
        {"Player/Camera:Holder.enabled", true},
        {"Player/Camera:Holder.mood", "Calm"},
        {"Crate:Holder.doubled", 16},
    };
    for (const auto& [sel, want] : cases)
        EXPECT_EQ(read(sel), want) << sel;
}

TEST_F(SelectorTest, WritesAndCallsWithConvertedArguments) {
    ASSERT_TRUE(writeSelector(world.engine(), "Crate:Holder.count", 5).ok());
    ASSERT_TRUE(writeSelector(world.engine(), "Player/Camera:Holder.numbers[2]", 30).ok());
    ASSERT_TRUE(writeSelector(world.engine(), "Player/Camera:Holder.target", "Crate2").ok());
    // Whole numbers are accepted for the parts of a vector.
    ASSERT_TRUE(writeSelector(world.engine(), "Crate:Transform.position", Json::array({1, 2, 3})).ok());
    ASSERT_TRUE(writeSelector(world.engine(), "Crate2:Transform.active", false).ok());
    EXPECT_EQ(read("Crate:Holder.count"), 5);
    EXPECT_EQ(read("Player/Camera:Holder.numbers"), Json::array({1, 2, 30}));
    EXPECT_EQ(read("Player/Camera:Holder.target"), "Crate2");
    EXPECT_FALSE(world.object("Crate2").activeInHierarchy());

    ASSERT_TRUE(callSelector(world.engine(), "Crate:Holder.Add", Json::array()).ok());
    ASSERT_TRUE(callSelector(world.engine(), "Crate:Holder.Add", Json::array({2, 3})).ok()); // overload by arity
    ASSERT_TRUE(callSelector(world.engine(), "Crate:Holder.SetMood", Json::array({"Angry"})).ok());
    // 5 was written above, Add with no arguments makes it 6, and Add with 2 and 3 makes it 11.
    EXPECT_EQ(read("Crate:Holder.count"), 11);
    EXPECT_EQ(read("Crate:Holder.mood"), "Angry");
}

TEST_F(SelectorTest, ReportsWhatIsWrong) {
    // The whole message is compared here, not just its start. Crate's target was never set, so the
    // step through it finds no object to continue from.
    const std::pair<const char*, const char*> reads[] = {
        {"Nobody:Holder.count", "no object 'Nobody'"},
        {"Crate:Rigidbody.mass", "object 'Crate' has no component 'Rigidbody'"},
        {"Crate:Holder.cuont", "Holder has no field or operation 'cuont'"},
        {"Player/Camera:Holder.numbers[7]", "index [7] is out of range (size 3)"},
        {"Crate:Holder.target.Holder", "the reference before 'Holder' is none"},
        {"@Nothing.x", "no live component of type 'Nothing'"},
        {"Crate:Holder.Add", "'Add' is an operation, not a value"},
    };
    for (const auto& [sel, message] : reads) {
        Json out;
        Status s = readSelector(world.engine(), sel, out);
        EXPECT_EQ(s.error, message) << sel;
    }
    // Add exists with no arguments and with two, so one argument matches neither.
    EXPECT_EQ(callSelector(world.engine(), "Crate:Holder.Add", Json::array({1})).error,
              "Holder.Add takes no 1 argument(s)");
    // Arguments are counted from 1 in messages.
    EXPECT_EQ(callSelector(world.engine(), "Crate:Holder.SetMood", Json::array({"Sleepy"})).error,
              "argument 1: unknown name 'Sleepy'");
    EXPECT_FALSE(writeSelector(world.engine(), "Crate:Holder.count", "x").ok());
    EXPECT_EQ(writeSelector(world.engine(), "Crate:Holder.doubled", 4).error, "'doubled' is read-only");
}

TEST_F(SelectorTest, RefusesMalformedAndOutOfRangeIndices) {
    // The twenty nines do not fit in 64 bits, so the digits have to be caught as too large before
    // they become a number. The message then repeats them as written and gives no size. In an
    // object path a bad index is no error of its own: the part simply matches no object.
    const std::pair<const char*, const char*> cases[] = {
        {"Player/Camera:Holder.numbers[]", "bad index in 'numbers[]': expected [N] with N a whole number"},
        {"Player/Camera:Holder.numbers[-1]", "bad index in 'numbers[-1]': expected [N] with N a whole number"},
        {"Player/Camera:Holder.numbers[1x]", "bad index in 'numbers[1x]': expected [N] with N a whole number"},
        {"Player/Camera:Holder.numbers[99999999999999999999]", "index [99999999999999999999] is out of range"},
        {"Player/Camera:Holder.numbers[3]", "index [3] is out of range (size 3)"},
        {"Crate[]:Holder.count", "no object 'Crate[]'"},
        {"Crate[99999999999999999999]:Holder.count", "no object 'Crate[99999999999999999999]'"},
    };
    for (const auto& [sel, message] : cases) {
        SCOPED_TRACE(sel);
        Json out;
        EXPECT_EQ(readSelector(world.engine(), sel, out).error, message);
        EXPECT_EQ(writeSelector(world.engine(), sel, 7).error, message);
    }
    // A bad index that fell back to 0 would have put the 7 into the first element, or into the
    // first Crate below.
    EXPECT_EQ(read("Player/Camera:Holder.numbers"), Json::array({1, 2, 3})); // element 0 untouched
    EXPECT_EQ(read("Crate:Holder.count"), 8);
}

namespace {

// A field whose check covers its whole value, so writing one element must pass it too.
class Ledger : public platform::Component {
public:
    static void describe(platform::Descriptor<Ledger>& d) {
        // The check gets the full list, so it also sees the elements that a write did not touch.
        // Both returns are string literals and become const char*, which lets the return type be
        // deduced.
        d.field("entries", &Ledger::entries, [](const std::vector<int>& v) {
            for (int e : v)
                if (e < 0) return "entries must not be negative";
            return "";
        });
    }
    std::vector<int> entries{1, 2};
};

} // namespace

TEST_F(SelectorTest, SetAppliesTheFieldChecksTheLoaderApplies) {
    // The registry is global, so Ledger stays registered for tests that run later in this process.
    platform::TypeRegistry::global().add<Ledger>("Ledger");
    world.engine().createObject("Book").addComponent<Ledger>();
    // -5 is a valid integer for one element; it is refused because the list would become [1, -5].
    // The last row has a good first element and a bad second one, and neither may be stored.
    const std::pair<const char*, Json> refused[] = {
        {"Crate:Holder.speed", 0},
        {"Crate:Holder.speed", -1},
        {"@Holder.speed", 0},
        {"Book:Ledger.entries[1]", -5},
        {"Book:Ledger.entries", Json::array({3, -1})},
    };
    for (const auto& [sel, value] : refused) {
        SCOPED_TRACE(sel);
        const Status s = writeSelector(world.engine(), sel, value);
        EXPECT_FALSE(s.ok());
        // Both checks have "must" in their message, so one search shows that the field's own check
        // refused the value, not a type error.
        EXPECT_NE(s.error.find("must"), std::string::npos) << s.error;
    }
    // The values from before the refused writes: the default speed of 1 and Ledger's starting
    // list.
    EXPECT_EQ(read("Crate:Holder.speed"), 1);
    EXPECT_EQ(read("Book:Ledger.entries"), Json::array({1, 2}));

    ASSERT_TRUE(writeSelector(world.engine(), "Crate:Holder.speed", 2.5).ok());
    ASSERT_TRUE(writeSelector(world.engine(), "Book:Ledger.entries[1]", 9).ok());
    EXPECT_EQ(read("Crate:Holder.speed"), 2.5);
    EXPECT_EQ(read("Book:Ledger.entries"), Json::array({1, 9}));
}

TEST_F(SelectorTest, WholeSceneDumpNamesEveryObjectByItsPath) {
    Engine& e = world.engine();
    GameObject& player = *e.find("Player");
    e.createObject("Camera", &player.transform());
    GameObject& gone = e.createObject("Camera", &player.transform());
    e.createObject("Camera", &player.transform());
    // Camera now has four siblings of that name, numbered 0 to 3. Removing number 2 moves the last
    // one from [3] to [2]. The reference gone must not be used after this.
    e.destroyImmediate(gone); // a destroyed sibling no longer counts for [n]
    const Json objects = dumpScene(e);
    std::vector<std::string> paths;
    for (const Json& o : objects) {
        paths.push_back(o["path"].get<std::string>());
        // Each path must lead find back to an object with that same path, or a dump could not be
        // used to address objects.
        EXPECT_EQ(e.find(paths.back())->path(), paths.back());
    }
    // Children follow straight after their parent, and roots keep the order they were created in,
    // which puts Crate[1] after Crate2.
    EXPECT_EQ(paths, (std::vector<std::string>{"Player", "Player/Camera", "Player/Camera[1]", "Player/Camera[2]",
                                               "Crate", "Crate2", "Crate[1]"}));
}
