#pragma once
// InputSystem: the touch list, device state, script overrides and the virtual input registry.
//
// [SECTION] index: reading; device state (the window writes it); script overrides; touches;
// virtual registry.
//
// Writes land between frames or during one; the input stage (frame step 4) turns them into this
// frame's state: touch phases, pointer down/up samples, button edges and pointer axes. Reading an
// axis by name gives, in order of precedence: a script override, a registered virtual axis that
// replaces the device axis while it reads non-zero, the device axis (the pointer axes for
// "Mouse X" and "Mouse Y"), else 0. Values and positions that are not finite numbers are ignored.

#include "platform/core/engine_system.h"
#include "platform/core/name_map.h"
#include "platform/core/value_type.h"
#include "platform/input/device_listener.h"
#include "platform/input/touch.h"
#include "platform/input/virtual_input.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(Engine& engine) : EngineSystem(engine) {}

    /// Runs before every other input stage so that they read this frame's state.
    int order() const override { return -100; }
    void input() override;

    // [SECTION] reading
    /// The axis `name` (see the file comment for which source wins).
    float axis(std::string_view name) const;
    /// The device's own pointer axis ("Mouse X", "Mouse Y"): this frame's pointer motion, never virtual.
    float pointerAxis(std::string_view name) const;
    /// Held now: a script hold, a replacing virtual button, else the device button or a virtual one beside it.
    bool button(std::string_view name) const;
    /// Went down (up) in this frame's input stage.
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    const std::vector<Touch>& touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }
    /// The touch at `index` of the touch list, or nullptr.
    const Touch* touch(int index) const;
    Vec2 mousePosition() const { return m_mousePosition; }
    /// This frame's pointer downs and ups, in the order they happened.
    const std::vector<PointerSample>& pointerSamples() const { return m_samples; }

    // [SECTION] device state
    /// A device axis such as "Horizontal" from the keyboard; it holds until the next write.
    void setDeviceAxis(std::string_view name, float value);
    /// Pointer motion since the last frame [Units: pointer axis units]; sums into "Mouse X" / "Mouse Y".
    void addPointerMotion(float dx, float dy);
    void setDeviceButton(std::string_view name, bool down);
    /// The mouse position in pixels (origin bottom-left).
    void setMousePosition(Vec2 position);
    /// The mouse's left button (0) makes pointer samples with id kMousePointerId at the mouse position.
    void setMouseButton(int button, bool down);
    /// Tells `listener` of every device write and finger event from now on; nullptr stops it.
    void setDeviceListener(DeviceListener* listener) { m_listener = listener; }

    // [SECTION] script overrides
    /// Holds axis `name` at `value` over every other source; nullopt gives the axis back.
    void setScriptAxis(std::string_view name, std::optional<float> value);
    enum class ScriptButton { Down, Up, Press };
    /// Down holds the button, Up lets go, Press holds it for exactly one frame.
    void scriptButton(std::string_view name, ScriptButton state);

    // [SECTION] touches
    /// Queue a finger event for the next input stage; an error for an id that is (not) down.
    Status beginTouch(int fingerId, Vec2 position);
    Status moveTouch(int fingerId, Vec2 position);
    Status endTouch(int fingerId, std::optional<Vec2> position = std::nullopt);
    /// Lifts a finger without a release (it reads Canceled); an error for an id that is not down.
    Status cancelTouch(int fingerId);
    /// Lifts every finger (the window lost focus).
    void cancelAllTouches();

    // [SECTION] virtual registry
    /// A new axis or button, not yet registered.
    static std::shared_ptr<VirtualAxis> createVirtualAxis(std::string name, bool replacesDeviceAxis = true);
    static std::shared_ptr<VirtualButton> createVirtualButton(std::string name, bool replacesDeviceButton = true);
    /// Registers `axis` under its name; false (and a log message) if that name is taken.
    bool registerVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    bool registerVirtualButton(std::shared_ptr<VirtualButton> button);
    void unregisterVirtualAxis(std::string_view name);
    void unregisterVirtualButton(std::string_view name);
    bool virtualAxisExists(std::string_view name) const;
    bool virtualButtonExists(std::string_view name) const;
    /// The registered axis or button `name`, or nullptr.
    std::shared_ptr<VirtualAxis> virtualAxis(std::string_view name) const;
    std::shared_ptr<VirtualButton> virtualButton(std::string_view name) const;

private:
    /// Where finger `fingerId` was last seen: its last queued event, else the touch list, else the origin.
    Vec2 lastTouchPosition(int fingerId) const;
    /// Held state with edges latched by the input stage; also serves scripted buttons.
    struct LatchedButton {
        bool held = false;
        bool pendingDown = false;
        bool pendingUp = false;
        bool down = false;
        bool up = false;
        bool pressOnce = false;
        bool releaseArmed = false;
        void set(bool on);
        void latch();
    };
    /// A queued finger event, or the mouse button (mouse = true) so that both keep their order.
    struct TouchEvent {
        TouchPhase phase;
        int fingerId;
        Vec2 position;
        bool mouse = false;
    };
    struct ButtonView {
        bool held = false, down = false, up = false;
    };
    ButtonView buttonState(std::string_view name) const;
    void applyTouchEvent(const TouchEvent& e);

    // Read by name several times a frame by the player's controls.
    NameMap<float> m_deviceAxes;
    NameMap<LatchedButton> m_deviceButtons;
    NameMap<LatchedButton> m_scriptButtons;
    NameMap<float> m_scriptAxes;
    NameMap<std::shared_ptr<VirtualAxis>> m_virtualAxes;
    NameMap<std::shared_ptr<VirtualButton>> m_virtualButtons;

    Vec2 m_pointerAccum{0};
    Vec2 m_pointerAxes{0};
    Vec2 m_mousePosition{0};
    bool m_mouseDown = false;

    std::vector<TouchEvent> m_touchQueue;
    std::set<int> m_liveFingers; ///< fingers down once the queue is applied
    std::vector<Touch> m_touches;
    std::vector<PointerSample> m_samples;
    DeviceListener* m_listener = nullptr;
};

} // namespace platform::input
