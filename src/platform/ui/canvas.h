#pragma once
// Canvas: a screen-space interface layer laid out on a reference size scaled to the screen.

#include "platform/core/component.h"
#include "platform/core/math.h"

#include <cstdint>

namespace platform::ui {

/// The root of an interface tree. A root canvas places its own transform at the screen centre with
/// the scale factor, so that world positions below it are pixels (origin bottom-left, y up).
/// A canvas below another canvas only gates its subtree with its enabled flag.
class Canvas final : public Component {
public:
    static void describe(Descriptor<Canvas>& d);

    /// Higher orders draw over lower ones and take pointers first.
    int sortOrder = 0;
    /// The layout size the interface was designed for. [Units: canvas units]
    Vec2 referenceResolution{1280, 720};
    /// 0 scales with the screen width, 1 with its height, in between a log-space blend. [Limit: 0..1]
    float matchWidthOrHeight = 0.5f;

    /// Pixels per canvas unit for the engine's current screen size.
    float scaleFactor() const;
    /// The canvas size in canvas units (the screen size divided by the scale factor).
    Vec2 size() const;
    /// True when no parent object carries a canvas.
    bool isRoot() const;
    /// Puts a root canvas's transform where the screen is. Only for a root (the layout, which calls this
    /// for every canvas every frame, has checked that already).
    void placeOnScreen();

    /// Notes a change below this canvas that the next layout must apply.
    void setNeedsLayout() { m_needsLayout = true; }
    /// True when a change was noted, or the screen or the scale factor changed, since the last layout.
    bool needsLayout() const;
    /// Records that the canvas has just been laid out.
    void noteLaidOut();

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    /// The scale factor and what it was worked out from; it is worked out again when any of those differ.
    struct Scale {
        int width = -1; ///< [Units: pixels]
        int height = -1;
        Vec2 reference{0};
        float match = 0;
        float factor = 1;
    };

    bool m_needsLayout = true;
    mutable Scale m_scale;
    float m_laidOutScale = 0;
    int m_laidOutWidth = -1; ///< the screen size of the last layout [Units: pixels]
    int m_laidOutHeight = -1;
    uint64_t m_placedChange = 0; ///< the transform's last change when it was put on the screen
    float m_placedScale = 0;
    Vec3 m_placedCentre{-1};
};

/// The canvas nearest `object` among itself and its parents, or nullptr.
Canvas* canvasOf(const GameObject& object);
/// The root canvas above `object` (itself included), or nullptr.
Canvas* rootCanvasOf(const GameObject& object);

} // namespace platform::ui
