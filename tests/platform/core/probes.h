/*
 * Supplies the tests with two component types and a shared journal. Recorder turns hook calls into
 * journal lines, while Holder offers fields, properties and operations of many kinds for the
 * loader and selectors to reach by name. Scene text can name these types only after registerProbes
 * has put them into the global registry. Nothing here empties the journal, so lines stay in it
 * from one test to the next unless a test clears them.
 */
#pragma once
// Small components that record what the engine does to them.

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

#include <string>
#include <vector>

namespace probes {

/// Every hook call as "<label>.<hook>", shared by all recorders of a test.
inline std::vector<std::string>& journal() {
    // A local static of an inline function is one object across all source files that include this
    // header, so recorders and tests share it.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public platform::Component {
public:
    static void describe(platform::Descriptor<Recorder>& d) {
        d.field("label", &Recorder::label).method("Ping", &Recorder::Ping);
    }
    std::string label = "r";
    void awake() override { log("awake"); }
    void onEnable() override { log("onEnable"); }
    void start() override { log("start"); }
    void update() override { log("update"); }
    void fixedUpdate() override { log("fixedUpdate"); }
    void lateUpdate() override { log("lateUpdate"); }
    void onDisable() override { log("onDisable"); }
    void onDestroy() override { log("onDestroy"); }
    void Ping() { log("Ping"); }
    // The label is read at the moment of the call: hooks that run before a test sets its own label
    // are written as "r.awake" and so on.
    void log(const char* hook) { journal().push_back(label + "." + hook); }
};

/// A record with nested fields, arrays and references, for descriptor tests.
enum class Mood { Calm = 0, Angry = 3 };

struct Stats {
    static void describe(platform::Descriptor<Stats>& d) { d.field("hp", &Stats::hp).field("tags", &Stats::tags); }
    int hp = 10;
    std::vector<std::string> tags;
};

class Holder : public platform::Component {
public:
    // Add is registered twice, with no arguments and with two, so callers pick by argument count.
    // copiedIntoClones marks the property before it, level; doubled has no setter and is
    // read-only.
    static void describe(platform::Descriptor<Holder>& d) {
        d.field("count", &Holder::count)
            .field("speed", &Holder::speed, [](float v) { return v > 0 ? "" : "must be above 0"; })
            .field("flag", &Holder::flag)
            .field("mood", &Holder::mood)
            .field("offset", &Holder::offset)
            .field("tint", &Holder::tint)
            .field("stats", &Holder::stats)
            .field("numbers", &Holder::numbers)
            .field("target", &Holder::target)
            .field("peer", &Holder::peer)
            .field("prefab", &Holder::prefab)
            .field("onPress", &Holder::onPress)
            .property("level", &Holder::level, &Holder::setLevel)
            .copiedIntoClones()
            .property("doubled", &Holder::doubled)
            .method("Add", &Holder::Add)
            .method("Add", &Holder::AddTwo)
            .method("SetMood", &Holder::SetMood);
    }
    int count = 0;
    float speed = 1;
    bool flag = false;
    Mood mood = Mood::Calm;
    platform::Vec3 offset{0};
    platform::Color tint;
    Stats stats;
    std::vector<int> numbers;
    platform::Ref<platform::GameObject> target;
    platform::Ref<Holder> peer;
    platform::Ref<platform::GameObject> prefab;
    platform::MethodBinding onPress;
    float level() const { return m_level; }
    // Only the upper end is capped: 5 is stored as 1, while -2 stays -2.
    void setLevel(float v) { m_level = std::min(v, 1.0f); }
    float m_level = 0;
    int doubled() const { return count * 2; }
    void Add() { count += 1; }
    void AddTwo(int a, int b) { count += a + b; }
    void SetMood(Mood m) { mood = m; }
};

// Fixtures call this from SetUp, so the same names are added many times in one process.
inline void registerProbes() {
    auto& r = platform::TypeRegistry::global();
    r.add<Recorder>("Recorder");
    r.add<Holder>("Holder");
}

} // namespace probes

template <> struct platform::EnumTraits<probes::Mood> {
    // Names belong to values, not positions: Angry sits at index 1 but is written as 3 in number
    // form.
    static constexpr std::array<std::pair<probes::Mood, const char*>, 2> entries{
        {{probes::Mood::Calm, "Calm"}, {probes::Mood::Angry, "Angry"}}};
};
