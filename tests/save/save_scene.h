#pragma once
// The backpack test scene with a SaveLoad, its read-out, a chest and a key, loaded in a TestWorld whose
// preferences live in a file of the test's own folder; and that folder.

#include "inventory/backpack_system.h"
#include "inventory/message_manager.h"
#include "platform/prefs/preference_store.h"
#include "save/save_load.h"
#include "test_world.h"

#include <filesystem>
#include <string>

namespace save_test {

/// A fresh folder named after the running test, removed with the object.
class TempFolder {
public:
    /// A folder under `base` (the system's temporary folder by default).
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path());
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// One run of the game scene: loaded (continued when `isLoad`) and stepped one frame.
class SaveScene {
public:
    explicit SaveScene(const std::filesystem::path& prefsFile, bool isLoad = false);

    testing_support::TestWorld world;
    game::SaveLoad& save();
    game::BackpackSystem& bag();
    game::MessageManager& notices();
    platform::prefs::PreferenceStore& store();
    /// The read-out's text, or nullopt while its panel is hidden.
    std::optional<std::string> readout();
    /// True while the object at `path` is in the scene.
    bool has(const std::string& path);
};

} // namespace save_test
