#include "combat/hand_button.h"

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/pointer_event.h"

namespace game {

void HandButton::describe(platform::Descriptor<HandButton>& d) { d.field("buttonName", &HandButton::buttonName); }

void HandButton::onEnable() {
    auto& input = engine().system<platform::input::InputSystem>();
    auto button = platform::input::InputSystem::createVirtualButton(buttonName, false);
    // A name taken by another control is logged by the registry; this one then does nothing.
    if (input.registerVirtualButton(button)) m_button = std::move(button);
}

void HandButton::onDisable() {
    m_holding = false;
    if (!m_button) return;
    m_button->released();
    auto& input = engine().system<platform::input::InputSystem>();
    if (input.virtualButton(buttonName) == m_button) input.unregisterVirtualButton(buttonName);
    m_button.reset();
}

void HandButton::onPointerDown(const platform::ui::PointerEvent& event) {
    if (!m_button || m_holding) return;
    m_holding = true;
    m_pointerId = event.pointerId;
    m_button->pressed();
}

void HandButton::onPointerUp(const platform::ui::PointerEvent& event) {
    // Only the pointer that pressed it lets it go, wherever that pointer is lifted.
    if (!m_button || !m_holding || event.pointerId != m_pointerId) return;
    m_holding = false;
    m_button->released();
}

bool HandButton::held() const { return m_button && m_button->held(); }

} // namespace game
