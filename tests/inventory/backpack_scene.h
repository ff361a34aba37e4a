#pragma once
// The backpack test scene (backpack_scene.json) loaded in a TestWorld with in-memory preferences.

#include "inventory/backpack_system.h"
#include "inventory/message_manager.h"
#include "test_world.h"

#include <optional>
#include <string>

namespace inventory_test {

/// Reads a file of this folder's fixtures.
std::string readFixture(const std::string& name);

/// The scene after its first frame: four slots, a catalogue without CUPBOARD, the notice panel, a wood
/// item 2 units in front of the camera and a rock without an item definition out of view.
class BackpackScene {
public:
    /// `music` is written to the preference store before the scene starts (nullopt: the key is missing).
    explicit BackpackScene(std::optional<int> music = std::nullopt, const std::string& sceneText = {});

    testing_support::TestWorld world;
    platform::Engine& engine() { return world.engine(); }
    game::BackpackSystem& bag();
    game::MessageManager& notices();
    platform::ui::Text& label(int slot);
    platform::ui::Image& slotImage(int slot);
    /// The kind in `slot`, or nullopt when it is empty.
    std::optional<game::ItemType> kindIn(int slot);
};

} // namespace inventory_test
