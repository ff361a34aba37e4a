/*
 * Builds the backpack scene that the tests drive and gives typed access to its parts. The
 * constructor registers the component types, fills the preferences, loads the scene and runs one
 * frame, in that order. The accessors look their object up again on each call instead of caching
 * it, and a missing singleton or fixture throws.
 */
#include "backpack_scene.h"

#include "inventory/item.h"
#include "inventory/register_types.h"
#include "platform/prefs/preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace inventory_test {

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(INVENTORY_FIXTURE_DIR) + "/" + name);
    if (!in) throw std::runtime_error("missing fixture " + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

BackpackScene::BackpackScene(std::optional<int> music, const std::string& sceneText) {
    game::registerInventoryTypes();
    auto& prefs = engine().system<platform::prefs::Preferences>();
    prefs.setPath({});
    // The key is written before the load because the scene reads it while it starts. With nullopt
    // nothing is written, so a missing key can be tested apart from a stored 0.
    if (music) prefs.setInt("music", *music);
    if (!world.load(sceneText.empty() ? readFixture("backpack_scene.json") : sceneText))
        throw std::runtime_error("the backpack scene did not load");
    world.frames(1);
}

game::BackpackSystem& BackpackScene::bag() {
    auto* b = game::BackpackSystem::Instance.get();
    if (!b) throw std::runtime_error("no BackpackSystem instance");
    return *b;
}

game::MessageManager& BackpackScene::notices() {
    auto* m = game::MessageManager::Instance.get();
    if (!m) throw std::runtime_error("no MessageManager instance");
    return *m;
}

platform::ui::Text& BackpackScene::label(int slot) {
    return *world.object("Canvas/Backpack/Slot" + std::to_string(slot) + "/Count").getComponent<platform::ui::Text>();
}

platform::ui::Image& BackpackScene::slotImage(int slot) {
    return *world.object("Canvas/Backpack/Slot" + std::to_string(slot)).getComponent<platform::ui::Image>();
}

std::optional<game::ItemType> BackpackScene::kindIn(int slot) {
    const game::Item* item = bag().backpack.GetItemById(slot);
    if (!item) return std::nullopt;
    return item->itemType;
}

} // namespace inventory_test
