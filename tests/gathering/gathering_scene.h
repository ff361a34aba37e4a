#pragma once
// A small gathering scene: the player's camera with the backpack and the hand point, the player's body,
// the notice queue, the hook with its rope and the break effect; crates are added by each test.

#include "gathering/box_items.h"
#include "gathering/hook_system.h"
#include "inventory/backpack_system.h"
#include "inventory/message_manager.h"
#include "test_world.h"

#include <string>
#include <vector>

namespace gathering_test {

// A binary fraction, so that frame times add up exactly.
inline constexpr float kDt = 1.0f / 64;

/// The fixture scene with `extra` objects (JSON, comma-separated) appended to its objects.
std::string gatheringScene(const std::string& extra = {});

/// One content entry of a crate.
struct Entry {
    game::ItemType kind;
    int amount;
};

class GatheringScene {
public:
    /// Loads the scene with `extra` objects and runs its first frame.
    explicit GatheringScene(const std::string& extra = {});

    testing_support::TestWorld world;
    platform::Engine& engine() { return world.engine(); }
    game::HookSystem& hook();
    game::BackpackSystem& bag();
    /// The notice texts queued, oldest first.
    std::vector<std::string> notices();
    int coins();
    int experience();
    /// Reports counted towards the first mission.
    int missionZero();
    /// The backpack's resource counter of `kind`.
    int counter(game::ItemType kind);
    /// A crate of the scene by path, its contents set to `entries` (after its own roll).
    game::BoxItems& crate(const std::string& path, const std::vector<Entry>& entries, bool coins = false,
                          bool flare = false);
    void frames(int n) { world.frames(n, kDt); }
    void seconds(float s) { world.seconds(s, kDt); }
};

/// A drifting crate named `name` at `position` (a JSON array) that does not move by itself.
std::string crateObject(const std::string& name, const std::string& position, const std::string& tag = "Box");

} // namespace gathering_test
