#pragma once
// LineScript: the hook's rope, a two-point line between the rope object's first two children.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace platform::render {
class LineRenderer;
}

namespace game {

/// Draws its object's LineRenderer from child 0 (the hand end) to child 1 (the hook end) every frame.
class LineScript final : public platform::Component {
public:
    static void describe(platform::Descriptor<LineScript>& d);

    void start() override;
    void lateUpdate() override;

    /// Switches the rope's drawing on or off.
    void Show(bool isShow);

private:
    platform::Ref<platform::GameObject> startPoint;
    platform::Ref<platform::GameObject> endPoint;
    platform::Ref<platform::render::LineRenderer> line;
};

} // namespace game
