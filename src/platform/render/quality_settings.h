#pragma once
// QualitySettings: the named graphics quality levels and the one in force.

#include "platform/core/engine_system.h"

#include <string>
#include <vector>

namespace platform::render {

/// Levels are numbered from 0; the window reads the level to pick its effects.
class QualitySettings final : public EngineSystem {
public:
    explicit QualitySettings(Engine& engine) : EngineSystem(engine) {}

    const std::vector<std::string>& names() const { return m_names; }
    /// Replaces the level names (at least one); the current level is kept within them.
    void setNames(std::vector<std::string> names);
    int level() const { return m_level; }
    const std::string& levelName() const { return m_names[static_cast<size_t>(m_level)]; }
    /// Sets the level by index; an index outside the levels is clamped to them (and logged).
    void setLevel(int index);

private:
    std::vector<std::string> m_names{"Lowest", "Low", "Medium", "High", "Highest"};
    int m_level = 2;
};

} // namespace platform::render
