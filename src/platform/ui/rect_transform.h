#pragma once
// RectTransform: anchors, pivot, size and position of an interface element inside its parent's rect.

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

#include <array>

namespace platform::ui {

class Canvas;

/// Lays an element out in its parent's rectangle. The object's Transform stays the truth for where
/// it is (code may move, scale or turn it); `anchoredPosition` is the pivot's offset from the anchor
/// reference point and is kept in step with the Transform by the layout pass:
/// - the first layout under a canvas puts the Transform at `anchoredPosition` (an object's own
///   "position" in a scene file is replaced there);
/// - a later write of `anchoredPosition` moves the Transform at the next layout;
/// - a move of the Transform by code rewrites `anchoredPosition` (so a copy made at the scene root,
///   put under a canvas and moved to a pixel position by code stays where code put it);
/// - a change of the parent's size (a new screen size) or of the anchors moves the Transform so
///   that `anchoredPosition` is kept (a move by code since the last layout is taken in first).
/// A write that changes a value, the element starting to run (added or switched on) and its removal
/// mark its canvas for the next layout; writing the value it already has marks nothing.
class RectTransform final : public Component {
public:
    static void describe(Descriptor<RectTransform>& d);

    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    /// The pivot's offset from the anchor reference point, a move by code since the last layout included.
    Vec2 anchoredPosition() const;
    void setAnchorMin(Vec2 value); ///< [Limit: 0..1] fraction of the parent's rect
    void setAnchorMax(Vec2 value); ///< [Limit: 0..1]
    void setPivot(Vec2 value);     ///< [Limit: 0..1] fraction of the own rect
    void setSizeDelta(Vec2 value); ///< size beyond the anchors' span [Units: canvas units]
    void setAnchoredPosition(Vec2 value);

    /// The own size in canvas units, from the parent's size and the anchors.
    Vec2 size() const;
    /// The own rectangle relative to the pivot, in local units.
    Rect localRect() const;
    /// The own size in canvas units inside a parent rectangle of `parentSize`.
    Vec2 sizeIn(Vec2 parentSize) const;
    /// Applies the layout rules above (no effect outside a canvas).
    void applyLayout();
    /// Applies them under a canvas, inside a parent rectangle of `parentSize` with `parentPivot`.
    void applyLayout(Vec2 parentSize, Vec2 parentPivot);

    void onEnable() override;
    void onDestroy() override;

private:
    /// Stores `value` in `field`, marking the canvas when it differs.
    void write(Vec2& field, Vec2 value);
    /// Marks the root canvas above for the next layout, when this element is below one.
    void markCanvas();

    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};
    Vec2 m_anchoredPosition{0, 0};
    bool m_anchoredWritten = false; ///< written since the last layout
    bool m_laidOut = false;
    Vec2 m_lastLocal{0};
    Vec2 m_lastReference{0};
    bool m_hasReference = false;
};

/// Size of `object`'s rectangle in its own units: a RectTransform's size, a root canvas's size, a
/// nested canvas fills its parent, and any other object under a canvas is 100 × 100 about its centre.
Vec2 rectSize(const GameObject& object);
/// Pivot of `object`'s rectangle as a fraction of its size.
Vec2 rectPivot(const GameObject& object);
/// The pixel rectangle (origin bottom-left) that `object`'s rectangle covers on screen, after the
/// scales and turns of its transforms; a turned element gives the box around it.
Rect screenRect(const GameObject& object);
/// The pixel positions of `object`'s rectangle's corners (bottom-left, bottom-right, top-left, top-right
/// of the unturned rectangle), after the scales and turns of its transforms.
std::array<Vec2, 4> screenCorners(const GameObject& object);
/// Places the canvas and applies every RectTransform below it, inactive ones included.
void layoutCanvas(Canvas& canvas);

} // namespace platform::ui
