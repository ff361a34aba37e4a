#pragma once
// HandButton: an on-screen control that holds a virtual button (by default "Fire1") while pressed.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

#include <memory>
#include <string>

namespace platform::input {
class VirtualButton;
}

namespace game {

/// While a pointer that went down on this object's graphic stays down, `buttonName` is held; it adds
/// to the device's button of that name (mouse, keys, controller) rather than replacing it, so a touch
/// screen can swing the hand too.
class HandButton final : public platform::Component {
public:
    static void describe(platform::Descriptor<HandButton>& d);

    std::string buttonName = "Fire1";

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(const platform::ui::PointerEvent& event) override;
    void onPointerUp(const platform::ui::PointerEvent& event) override;

    /// True while a pointer holds the button.
    bool held() const;

private:
    std::shared_ptr<platform::input::VirtualButton> m_button;
    bool m_holding = false;
    int m_pointerId = 0; ///< the pointer holding it, while m_holding (the mouse is -1)
};

} // namespace game
