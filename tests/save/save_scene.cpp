/*
 * Builds the scene and the folder that the save tests run in. SaveScene extends the backpack scene
 * with the objects saving needs, points the preferences at the test's file and runs one frame; its
 * accessors then reach the live components. Setup faults throw, so a test stops there instead of
 * going on with a half-built scene.
 */
#include "save_scene.h"

#include "platform/core/json_file.h"
#include "platform/prefs/preferences.h"
#include "save/register_types.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace save_test {

namespace fs = std::filesystem;

namespace {

std::string sceneText() {
    std::ifstream in(BACKPACK_SCENE_FILE);
    if (!in) throw std::runtime_error("missing the backpack scene");
    std::stringstream text;
    text << in.rdbuf();
    platform::Json scene = platform::Json::parse(text.str());
    // The panel has to be a child of Canvas, because both saveText and readout() look it up by
    // that path. It starts inactive, so readout() gives nullopt until something shows it.
    for (platform::Json& o : scene["objects"])
        if (o["name"] == "Canvas")
            o["children"].push_back(platform::Json::parse(R"({"name": "SavePanel", "active": false, "children": [
                {"name": "Text", "components": [{"type": "Text"}]}]})"));
    scene["objects"].push_back(platform::Json::parse(R"({"name": "SaveGame", "components": [{"type": "SaveLoad",
        "fields": {"saveText": "Canvas/SavePanel/Text:Text", "key": "Key:Key", "chest": "Chest:Chest"}}]})"));
    scene["objects"].push_back(platform::Json::parse(R"({"name": "Chest", "components": [{"type": "Chest"}]})"));
    scene["objects"].push_back(platform::Json::parse(
        R"({"name": "Key", "components": [{"type": "Key", "fields": {"chest": "Chest:Chest"}}]})"));
    return scene.dump();
}

} // namespace

// Must be called while a test is running, as the name comes from the current test. The process id
// keeps test processes running side by side out of each other's folders.
TempFolder::TempFolder(const fs::path& base) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_path = base / ("castaway-save-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::error_code ec;
    // Clears what an earlier process with the same id may have left; a failure to create the
    // folder still throws.
    fs::remove_all(m_path, ec);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The overload with an error code is used because a destructor must not throw.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

SaveScene::SaveScene(const fs::path& prefsFile, bool isLoad) {
    game::registerSaveTypes();
    // The file and the continue flag are set before the scene loads, so its components find both
    // in place from the start.
    world.engine().system<platform::prefs::Preferences>().setPath(prefsFile);
    game::SaveLoad::isLoad.in(world.engine()) = isLoad;
    if (!world.load(sceneText())) throw std::runtime_error("the save scene did not load");
    world.frames(1);
}

game::SaveLoad& SaveScene::save() {
    auto* s = game::SaveLoad::Instance.get();
    if (!s) throw std::runtime_error("no SaveLoad instance");
    return *s;
}

game::BackpackSystem& SaveScene::bag() {
    auto* b = game::BackpackSystem::Instance.get();
    if (!b) throw std::runtime_error("no BackpackSystem instance");
    return *b;
}

game::MessageManager& SaveScene::notices() {
    auto* m = game::MessageManager::Instance.get();
    if (!m) throw std::runtime_error("no MessageManager instance");
    return *m;
}

// This is the running game's own store. To see what is on disk, tests open a second
// PreferenceStore on the file.
platform::prefs::PreferenceStore& SaveScene::store() {
    return world.engine().system<platform::prefs::Preferences>().store();
}

std::optional<std::string> SaveScene::readout() {
    if (!world.object("Canvas/SavePanel").activeSelf()) return std::nullopt;
    return world.object("Canvas/SavePanel/Text").getComponent<platform::ui::Text>()->text;
}

bool SaveScene::has(const std::string& path) {
    platform::GameObject* o = world.engine().find(path);
    // An object that is still found but no longer alive counts as gone.
    return o && o->alive();
}

} // namespace save_test
