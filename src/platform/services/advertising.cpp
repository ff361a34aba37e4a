/*
 * Owns the advertising service, starting with the desktop one, and passes it the frame time in the
 * late step.
 */
#include "platform/services/advertising.h"

#include "platform/services/desktop_advertising.h"

namespace platform::services {

Advertising::Advertising(Engine& engine)
    : EngineSystem(engine), m_service(std::make_unique<DesktopAdvertisingService>()) {}

Advertising::~Advertising() = default;

void Advertising::setService(std::unique_ptr<AdvertisingService> service) {
    // Null is ignored, so there is always a service for service() and lateStep() to dereference.
    if (service) m_service = std::move(service);
}

DesktopAdvertisingService* Advertising::desktop() { return dynamic_cast<DesktopAdvertisingService*>(m_service.get()); }

void Advertising::lateStep(float dt) { m_service->advance(dt); }

} // namespace platform::services
