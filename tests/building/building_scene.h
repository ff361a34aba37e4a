#pragma once
// The building test scene (building_scene.json) in a TestWorld: a camera with a four-slot backpack and a hand of two
// axes, the vital bars, experience, missions 1 to 3 of one action each (1 current), placement buttons, Building with 41
// pieces (0 Floor, 1 Wall, 4 Door_Wall, 11 Bed free, the rest blocks), two floor anchors (Plain at (0, 0, 4), North at
// (0, 0, -4)), the ground on layer 10 and an obstacle at (10.5, 0.5, 0).

#include "building/building.h"
#include "inventory/backpack_system.h"
#include "test_world.h"

#include <string>

namespace building_test {

/// Registers every type the fixture uses.
void registerSceneTypes();
/// The fixture's text, to load as it is or changed.
std::string buildingSceneText();

class BuildingScene {
public:
    /// Loads `text` (the fixture by default) and runs its first frame.
    explicit BuildingScene(const std::string& text = buildingSceneText());

    testing_support::TestWorld world;
    game::Building& building();
    game::BackpackSystem& bag();
    /// Puts the camera at `from` looking at `to`.
    void aim(platform::Vec3 from, platform::Vec3 to);
    /// Adds `count` units of `kind` and returns the slot that holds them.
    int give(game::ItemType kind, int count = 1);
    /// Units of `kind` in the backpack's slots.
    int unitsOf(game::ItemType kind);
    /// Pieces built so far (the children of Building's object).
    int builtCount();
    bool shown(const char* canvasChild);
};

} // namespace building_test
