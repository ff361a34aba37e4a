#pragma once
// InterfaceSystem: lays canvases out, orders what they draw, and routes pointers to the topmost target.

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <cstdint>
#include <map>
#include <vector>

namespace platform {
class GameObject;
}
namespace platform::input {
class InputSystem;
}

namespace platform::ui {

class Canvas;
class Graphic;

/// Created by the first canvas. It lays out each active canvas that changed (see RectTransform and
/// Canvas::needsLayout) in the interface pass, and in the input stage too when pointers came or the
/// screen changed size since. It gives each pointer that went down this frame to the topmost
/// ray-cast target under it (every running component of that object gets onPointerDown) and each
/// pointer that went up to the object it went down on (onPointerUp). A pointer that goes down and
/// up on the same button presses it.
class InterfaceSystem final : public EngineSystem {
public:
    explicit InterfaceSystem(Engine& engine);

    /// After the input system has latched the frame's pointers.
    int order() const override { return -50; }
    void input() override;
    /// Lays out so that what the window draws matches this frame's state.
    void interfacePass() override;

    /// Places every active canvas, and the elements of those that changed or whose objects moved to
    /// another parent since the last layout.
    void layout();
    /// Notes a canvas that has woken in the scene; layout() and canvasesInOrder() look through these
    /// instead of the scene.
    void addCanvas(Canvas& canvas);
    /// Active, enabled root canvases, lowest sort order first (scene order among equals).
    std::vector<Canvas*> canvasesInOrder() const;
    /// Running graphics in drawing order: later ones are drawn over earlier ones.
    std::vector<Graphic*> graphicsInDrawOrder() const;
    /// The object of the topmost ray-cast target whose screen rectangle holds `point`, or nullptr.
    GameObject* raycast(Vec2 point) const;
    /// The object a pointer went down on and has not yet come up from, or nullptr.
    GameObject* pressedBy(int pointerId) const;

private:
    struct Press {
        Ref<GameObject> target;
        Vec2 position{0};
    };
    void pointerDown(int pointerId, Vec2 position);
    void pointerUp(int pointerId, Vec2 position);

    input::InputSystem& m_input;
    std::map<int, Press> m_presses;
    std::vector<Ref<Canvas>> m_canvases; ///< in the order they woke; destroyed ones read as none
    int m_laidOutWidth = -1;             ///< the screen size of the last layout [Units: pixels]
    int m_laidOutHeight = -1;
    uint64_t m_laidOutReparents = 0; ///< the engine's reparent count at the last layout
};

} // namespace platform::ui
