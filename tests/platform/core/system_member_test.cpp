/*
 * Checks when a component tied to an engine system is told to join, leave and drop. Two small
 * members write each callback into the call list of one recording system, and the tests switch
 * them on and off, destroy them and compare the list. The order of entries matters as much as
 * their number.
 */
#include "platform/core/system_member.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Engine;

// A system that records what its members do.
class Roster final : public platform::EngineSystem {
public:
    using EngineSystem::EngineSystem;
    std::vector<std::string> calls;
};

// Leaves on destroy as on disable (the default).
class Leaver final : public platform::SystemMember<Roster> {
    void joinSystem(Roster& r) override { r.calls.push_back("join"); }
    void leaveSystem(Roster& r) override { r.calls.push_back("leave"); }
};

// Drops what it still holds on destroy, whether it ran or not.
class Dropper final : public platform::SystemMember<Roster> {
    void joinSystem(Roster& r) override { r.calls.push_back("join"); }
    void leaveSystem(Roster& r) override { r.calls.push_back("leave"); }
    void dropFromSystem(Roster& r) override { r.calls.push_back("drop"); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(SystemMember, JoinsEachTimeItRunsAndLeavesEachTimeItStopsAndWhenDestroyed) {
    Engine engine;
    platform::GameObject& o = engine.createObject("O");
    auto& leaver = o.addComponent<Leaver>();
    leaver.setEnabled(false);
    // The component is already off, so neither this nor the next line adds a call. It runs again
    // once both it and its object are on.
    o.setActive(false);
    leaver.setEnabled(true);
    o.setActive(true);
    engine.destroyImmediate(o);
    // Destroying a running member gives the last two entries: one as it stops, one from the
    // default drop.
    EXPECT_EQ(engine.system<Roster>().calls, (Calls{"join", "leave", "join", "leave", "leave"}));
}

TEST(SystemMember, ATypeMayDropOtherwiseThanItLeavesAndADisabledOneOnlyDrops) {
    Engine engine;
    platform::GameObject& running = engine.createObject("Running");
    running.addComponent<Dropper>();
    platform::GameObject& disabled = engine.createObject("Disabled");
    disabled.addComponent<Dropper>().setEnabled(false);
    // A reference, so later calls show up in it. Setup left join, join, leave, cleared next.
    Calls& calls = engine.system<Roster>().calls;
    calls.clear();
    engine.destroyImmediate(running);
    EXPECT_EQ(calls, (Calls{"leave", "drop"}));
    calls.clear();
    // This one left when it was disabled, so no second leave comes.
    engine.destroyImmediate(disabled);
    EXPECT_EQ(calls, Calls{"drop"});
}
