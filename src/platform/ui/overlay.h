#pragma once
// Overlay: the immediate-mode interface (groups, boxes, labels) recorded in each frame's interface pass.

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

#include <string>
#include <vector>

namespace platform::ui {

/// Components call it from onInterface(); the window draws items() after the frame. Rectangles are
/// pixels with the origin at the top-left of the screen, y down, and are relative to the open group.
class Overlay final : public EngineSystem {
public:
    explicit Overlay(Engine& engine) : EngineSystem(engine) {}

    /// One recorded drawing, in screen pixels (top-left origin).
    struct Item {
        enum class Kind { Box, Label };
        Kind kind = Kind::Box;
        Rect rect;
        Rect clip; ///< the open groups' intersection (the whole screen outside any group)
        std::string text;
        Color color;
    };

    /// Clears last frame's items before the components' interface hooks run.
    void interfacePass() override;

    /// Opens a group: later rectangles are relative to it and clipped by it.
    void beginGroup(Rect rect);
    void endGroup();
    /// A framed box with an optional caption.
    void box(Rect rect, std::string text = {});
    void label(Rect rect, std::string text);

    /// Tint of the items recorded after it is set.
    Color color{};
    const std::vector<Item>& items() const { return m_items; }

private:
    Rect place(Rect r) const;
    Rect clip() const;

    struct Group {
        Rect rect;
        Rect clip;
    };
    std::vector<Group> m_groups;
    std::vector<Item> m_items;
};

} // namespace platform::ui
