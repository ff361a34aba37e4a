#include "platform/prefs/preferences.h"

namespace platform::prefs {

void Preferences::setPath(std::filesystem::path file) {
    m_path = std::move(file);
    if (m_store && m_store->path() != *m_path) {
        // The old store commits in its destructor before the new file is opened.
        m_store.reset();
        m_store = std::make_unique<PreferenceStore>(*m_path);
    }
}

std::filesystem::path Preferences::path() const {
    if (m_store) return m_store->path();
    return m_path ? *m_path : std::filesystem::path{};
}

PreferenceStore& Preferences::store() {
    if (!m_store) m_store = std::make_unique<PreferenceStore>(path());
    return *m_store;
}

} // namespace platform::prefs
