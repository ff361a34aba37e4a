/*
 * Loads an asset on first request and afterwards returns the cached value, keyed by kind and name.
 */
#include "platform/core/asset.h"

namespace platform {

AssetLibrary& AssetLibrary::global() {
    static AssetLibrary library;
    return library;
}

std::shared_ptr<const void> AssetLibrary::loadRaw(std::type_index kind, const std::string& name, std::string& error) {
    const auto key = std::make_pair(kind, name);
    // Looked up before the loader, so replacing a loader affects only names not loaded yet.
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    auto loader = m_loaders.find(kind);
    if (loader == m_loaders.end()) {
        error = "no loader for this kind of asset ('" + name + "')";
        return nullptr;
    }
    auto value = loader->second(name, error);
    if (!value) {
        if (error.empty()) error = "unknown asset '" + name + "'";
        return nullptr;
    }
    // Only successes are cached; a failed name is tried again next time.
    m_cache.emplace(key, value);
    return value;
}

} // namespace platform
