#pragma once
// Opening an address in the browser or the store: UrlOpener, reached as engine.system<services::UrlOpener>().
//
// Only web and store links are opened: "http://" and "https://" with a host (store pages on the
// web are https links), and "market://" store links. Anything else is refused with one log line.

#include "platform/core/engine_system.h"
#include "platform/core/value_type.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

/// True for an address UrlOpener may open (see the header comment); no spaces or control characters.
bool isOpenableAddress(std::string_view address);

/// Starts `xdg-open address` in a detached process (fork and exec, no shell); fails when
/// xdg-open is not on PATH or the process cannot be started.
Status launchWithXdgOpen(const std::string& address);

class UrlOpener final : public EngineSystem {
public:
    /// Record: only remember what would open (headless runs and tests). Launch: also start xdg-open.
    enum class Mode { Record, Launch };

    explicit UrlOpener(Engine& engine) : EngineSystem(engine) {}

    /// Opens an allowed address; a refused one is logged and fails.
    Status open(std::string_view address);

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    /// Accepted addresses, in order, in both modes.
    const std::vector<std::string>& opened() const { return m_opened; }
    /// Refused addresses, in order.
    const std::vector<std::string>& refused() const { return m_refused; }

private:
    Mode m_mode = Mode::Record;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_refused;
};

} // namespace platform::services
