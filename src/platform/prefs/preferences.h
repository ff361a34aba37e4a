#pragma once
// Preferences: the engine's preference store, reached as engine.system<prefs::Preferences>().

#include "platform/core/engine_system.h"
#include "platform/prefs/preference_store.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace platform::prefs {

/// Opens the store on first use at the path given by setPath(); until one is given (tests, tools) it
/// keeps values in memory only. The executable sets the file: --prefs or PreferenceStore::defaultPath().
class Preferences final : public EngineSystem {
public:
    explicit Preferences(Engine& engine) : EngineSystem(engine) {}

    /// Chooses the file (the runner's --prefs); an empty path keeps values in memory only. Called
    /// after first use, it commits the open store and opens the new file.
    void setPath(std::filesystem::path file);
    /// The path in use, or the one that will be opened.
    std::filesystem::path path() const;

    PreferenceStore& store();

    int getInt(std::string_view key, int fallback = 0) { return store().getInt(key, fallback); }
    float getFloat(std::string_view key, float fallback = 0) { return store().getFloat(key, fallback); }
    void setInt(std::string_view key, int value) { store().setInt(key, value); }
    void setFloat(std::string_view key, float value) { store().setFloat(key, value); }
    bool hasKey(std::string_view key) { return store().hasKey(key); }
    void deleteKey(std::string_view key) { store().deleteKey(key); }
    void deleteAll() { store().deleteAll(); }
    Status flush() { return store().flush(); }

private:
    std::optional<std::filesystem::path> m_path;
    std::unique_ptr<PreferenceStore> m_store;
};

} // namespace platform::prefs
