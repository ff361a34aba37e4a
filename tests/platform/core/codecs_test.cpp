/*
 * Checks which JSON numbers the value codecs accept and the exact error text for those they
 * refuse. A table feeds single values straight to the codecs; the second test sends the same kind
 * of value through scene loading and selector writes.
 */
#include "probes.h"
#include "test_world.h"

#include "platform/core/selector.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

// Reads into a throwaway value and returns only the status. Each type gives a plain function with
// the same signature, so the table can hold them side by side.
template <class T> Status read(const Json& j) {
    T value{};
    NoReferences none;
    return valueType<T>()->fromJson(&value, j, none);
}

} // namespace

TEST(Codecs, NumbersMustBeFiniteFloatsAndIntegersWithinTheirRange) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const char* const kIntRange = "expected an integer from -2147483648 to 2147483647";
    struct Case {
        Status (*read)(const Json&);
        Json value;
        const char* error; ///< "" for a value that is read
    };
    // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it counts as not
    // finite. 18446744073709551615 is 2^64 - 1: fine as a float, too large for an int. A whole
    // number written as 3.0 is read as an int, 1.5 is not. Errors inside vectors start with the
    // index of the bad element.
    const Case cases[] = {
        {read<float>, Json::parse("1e39"), "expected a finite number"},
        {read<float>, Json::parse("-1e39"), "expected a finite number"},
        {read<float>, Json::parse("1e308"), "expected a finite number"},
        {read<float>, Json(kInf), "expected a finite number"},
        {read<float>, Json(std::numeric_limits<double>::quiet_NaN()), "expected a finite number"},
        {read<float>, Json("1"), "expected a number"},
        {read<float>, Json::parse("3.4028235e38"), ""}, // the largest float as it prints
        {read<float>, Json::parse("18446744073709551615"), ""},
        {read<Vec3>, Json::parse("[1, 1e39, 0]"), "[1]: expected a finite number"},
        {read<Vec2>, Json::array({-kInf, 0}), "[0]: expected a finite number"},
        {read<Quat>, Json::parse("[0, 0, 0, 1e39]"), "[3]: expected a finite number"},
        {read<Color>, Json::parse("[1, 1e39, 1]"), "[1]: expected a finite number"},
        {read<int>, Json::parse("18446744073709551615"), kIntRange},
        {read<int>, Json::parse("2147483648"), kIntRange},
        {read<int>, Json::parse("-2147483649"), kIntRange},
        {read<int>, Json::parse("1e39"), kIntRange},
        {read<int>, Json::parse("1.5"), kIntRange},
        {read<int>, Json("3"), "expected an integer"},
        {read<int>, Json::parse("2147483647"), ""},
        {read<int>, Json::parse("-2147483648"), ""},
        {read<int>, Json::parse("3.0"), ""},
        {read<probes::Mood>, Json::parse("18446744073709551615"), "no value numbered 18446744073709551615"},
        {read<probes::Mood>, Json::parse("3"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(c.read(c.value).error, c.error);
    }
}

TEST(Codecs, ANonFiniteFloatIsRefusedAtLoadAndBySetAndTheLargestFloatReadsBack) {
    probes::registerProbes();
    testing_support::TestWorld world;
    Status load = world.engine().loadSceneText(
        R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"offset": [0, 1e39, 0]}}]}]})",
        "huge.json");
    // At load the message puts the field's name before the element's index, so the bad number can
    // be found in the file.
    EXPECT_NE(load.error.find("field 'offset': [1]: expected a finite number"), std::string::npos) << load.error;

    ASSERT_TRUE(world.load(R"({"objects": [{"name": "A", "components": [{"type": "Holder"}]}]})"));
    EXPECT_EQ(writeSelector(world.engine(), "A:Holder.level", Json::parse("1e39")).error, "expected a finite number");
    EXPECT_EQ(writeSelector(world.engine(), "A:Transform.position", Json::parse("[1e39, 0, 0]")).error,
              "[0]: expected a finite number");
    // The refused write must leave the old position in place, with no element changed.
    EXPECT_EQ(world.object("A").transform().position(), Vec3(0));

    ASSERT_TRUE(writeSelector(world.engine(), "A:Holder.offset", Json::array({3.4028235e38, 0, 0})).ok());
    Json dumped;
    ASSERT_TRUE(readSelector(world.engine(), "A:Holder.offset", dumped).ok());
    // The dumped text is written back because a largest float printed slightly too high would be
    // refused as out of range.
    EXPECT_TRUE(writeSelector(world.engine(), "A:Holder.offset", dumped).ok()) << dumped.dump();
    EXPECT_EQ(world.object("A").getComponent<probes::Holder>()->offset.x, std::numeric_limits<float>::max());
}
