#pragma once
// Button: a pressable element whose press runs the operations bound to it in the scene file.

#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

#include <vector>

namespace platform::ui {

class Graphic;

/// Pressed by a pointer that goes down and up on it, or by a script's click step.
class Button final : public Component {
public:
    static void describe(Descriptor<Button>& d);

    /// A button that is not interactable ignores presses.
    bool interactable = true;
    /// The operation a press runs, with its arguments.
    MethodBinding onClick;
    /// Further operations a press runs after onClick, in order.
    std::vector<MethodBinding> onClickAlso;
    /// The graphic the window tints with disabledColor while the button is not interactable.
    Ref<Graphic> targetGraphic;
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    /// Runs the bound operations if the button is interactable, enabled and active; says whether it did.
    bool press();
    /// The press counted so far (a pressed button that ran nothing counts too).
    int pressCount() const { return m_pressCount; }

private:
    void Press() { (void)press(); }
    int m_pressCount = 0;
};

} // namespace platform::ui
