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
///   that `anchoredPosition` is kept.
class RectTransform final : public Component {
public:
    static void describe(Descriptor<RectTransform>& d);

    Vec2 anchorMin{0.5f, 0.5f}; ///< [Limit: 0..1] fraction of the parent's rect
    Vec2 anchorMax{0.5f, 0.5f}; ///< [Limit: 0..1]
    Vec2 pivot{0.5f, 0.5f};     ///< [Limit: 0..1] fraction of the own rect
    Vec2 sizeDelta{100, 100};   ///< size beyond the anchors' span [Units: canvas units]
    Vec2 anchoredPosition{0, 0};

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

private:
    bool m_laidOut = false;
    Vec2 m_lastAnchored{0};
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
