#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"

namespace platform::ui {

void Button::describe(Descriptor<Button>& d) {
    d.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onClickAlso", &Button::onClickAlso)
        .field("targetGraphic", &Button::targetGraphic)
        .field("disabledColor", &Button::disabledColor)
        .method("Press", &Button::Press);
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    ++m_pressCount;
    // A handler may destroy this button (a panel closing itself); keep only what is needed after.
    const MethodBinding first = onClick;
    const std::vector<MethodBinding> rest = onClickAlso;
    if (first.bound()) (void)first.invoke();
    for (const MethodBinding& b : rest)
        if (b.bound()) (void)b.invoke();
    return true;
}

} // namespace platform::ui
