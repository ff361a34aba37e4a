/*
 * Keeps the current level a valid index into a list of names that is never empty, which
 * levelName() needs because it indexes without a check.
 */
#include "platform/render/quality_settings.h"

#include "platform/core/log.h"

#include <algorithm>

namespace platform::render {

void QualitySettings::setNames(std::vector<std::string> names) {
    if (names.empty()) {
        log::warning("quality settings need at least one level; the names are kept");
        return;
    }
    m_names = std::move(names);
    // A shorter list may end before the current level: level 4 with three new names becomes 2.
    m_level = std::clamp(m_level, 0, static_cast<int>(m_names.size()) - 1);
}

void QualitySettings::setLevel(int index) {
    const int last = static_cast<int>(m_names.size()) - 1;
    if (index < 0 || index > last)
        log::warning("quality level " + std::to_string(index) + " does not exist (0.." + std::to_string(last) +
                     "); using the nearest");
    m_level = std::clamp(index, 0, last);
}

} // namespace platform::render
