#pragma once
// Advertising: the engine's advertising service, reached as engine.system<services::Advertising>().

#include "platform/core/engine_system.h"
#include "platform/services/advertising_service.h"

#include <memory>

namespace platform::services {

class DesktopAdvertisingService;

/// Holds the service (a headless DesktopAdvertisingService unless replaced) and lets game time
/// pass for it after the late updates.
class Advertising final : public EngineSystem {
public:
    explicit Advertising(Engine& engine);
    ~Advertising() override;

    AdvertisingService& service() { return *m_service; }
    void setService(std::unique_ptr<AdvertisingService> service);
    /// The desktop service, or nullptr when another one was set.
    DesktopAdvertisingService* desktop();

    void lateStep(float dt) override;

private:
    std::unique_ptr<AdvertisingService> m_service;
};

} // namespace platform::services
