/*
 * Loads the building fixture into a test world and gives tests short ways to aim the camera, stock
 * the backpack and count what was built. The constructor registers the types, loads the text and
 * runs one frame, in that order. A fixture file, singleton or slot that can't be found throws, so
 * a test stops with a message.
 */
#include "building_scene.h"

#include "building/register_types.h"
#include "combat/register_types.h"
#include "inventory/item.h"
#include "platform/core/engine.h"
#include "progression/register_types.h"
#include "survival/register_types.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace building_test {

// Runs again for each scene a test makes, so the four calls must bear repeating.
void registerSceneTypes() {
    game::registerBuildingTypes();
    game::registerSurvivalTypes();
    game::registerProgressionTypes();
    game::registerCombatTypes();
}

std::string buildingSceneText() {
    std::ifstream in(std::string(BUILDING_FIXTURE_DIR) + "/building_scene.json");
    if (!in) throw std::runtime_error("missing fixture building_scene.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

BuildingScene::BuildingScene(const std::string& text) {
    registerSceneTypes();
    if (!world.load(text)) throw std::runtime_error("the building scene did not load");
    world.frames(1);
}

game::Building& BuildingScene::building() {
    auto* b = game::Building::Instance.get();
    if (!b) throw std::runtime_error("no Building instance");
    return *b;
}

game::BackpackSystem& BuildingScene::bag() {
    auto* b = game::BackpackSystem::Instance.get();
    if (!b) throw std::runtime_error("no BackpackSystem instance");
    return *b;
}

void BuildingScene::aim(platform::Vec3 from, platform::Vec3 to) {
    platform::Transform& cam = world.object("Player/Camera").transform();
    cam.setPosition(from);
    cam.lookAt(to);
}

// The slot is the first one holding the kind after the add, so it may have held some before. The
// number of units taken is not checked here.
int BuildingScene::give(game::ItemType kind, int count) {
    bag().AddItems(kind, count);
    for (int i = 0; i < bag().slotCount(); ++i)
        if (const game::Item* item = bag().backpack.GetItemById(i); item && item->itemType == kind) return i;
    throw std::runtime_error("the backpack took no such kind");
}

// Adds up all slots, so a kind split over two of them counts in full.
int BuildingScene::unitsOf(game::ItemType kind) {
    int units = 0;
    for (int i = 0; i < bag().slotCount(); ++i)
        if (const game::Item* item = bag().backpack.GetItemById(i); item && item->itemType == kind)
            units += bag().backpack.count[static_cast<size_t>(i)];
    return units;
}

int BuildingScene::builtCount() { return world.object("Building").transform().childCount(); }

// Reads the object's own flag, so a hidden parent makes no difference.
bool BuildingScene::shown(const char* canvasChild) {
    return world.object(std::string("Canvas/") + canvasChild).activeSelf();
}

} // namespace building_test
