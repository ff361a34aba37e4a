#pragma once
// DeviceLanguage: the language the device reports, reached as engine.system<services::DeviceLanguage>().

#include "platform/core/engine_system.h"
#include "platform/services/system_language.h"

#include <optional>

namespace platform::services {

/// The device's language: the POSIX locale's, unless a run chose one (--lang, or a test).
class DeviceLanguage final : public EngineSystem {
public:
    explicit DeviceLanguage(Engine& engine) : EngineSystem(engine) {}

    /// The chosen language, else the one the environment's locale names.
    SystemLanguage language() const { return m_chosen ? *m_chosen : systemLanguage(); }
    /// Makes `language` what the device reports for the rest of this engine's life.
    void choose(SystemLanguage language) { m_chosen = language; }

private:
    std::optional<SystemLanguage> m_chosen;
};

} // namespace platform::services
