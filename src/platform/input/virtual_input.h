#pragma once
// Virtual axes and buttons: named inputs that components create, register and write.

#include <cmath>
#include <string>

namespace platform::input {

/// A named axis written by a component (a touch pad, an on-screen stick).
class VirtualAxis {
public:
    /// `replacesDeviceAxis`: while registered, reading the axis by name gives this value, not the device's.
    explicit VirtualAxis(std::string name, bool replacesDeviceAxis = true)
        : m_name(std::move(name)), m_replacesDeviceAxis(replacesDeviceAxis) {}

    const std::string& name() const { return m_name; }
    bool replacesDeviceAxis() const { return m_replacesDeviceAxis; }
    /// Sets the value; it holds until the next write. A value that is not finite is ignored.
    void update(float value) {
        if (std::isfinite(value)) m_value = value;
    }
    float value() const { return m_value; }

private:
    std::string m_name;
    bool m_replacesDeviceAxis;
    float m_value = 0;
};

/// A named button written by a component; its edges are latched by the input stage.
class VirtualButton {
public:
    explicit VirtualButton(std::string name, bool replacesDeviceButton = true)
        : m_name(std::move(name)), m_replacesDeviceButton(replacesDeviceButton) {}

    const std::string& name() const { return m_name; }
    bool replacesDeviceButton() const { return m_replacesDeviceButton; }
    /// Holds the button down; the press counts as "pressed this frame" in the next input stage.
    void pressed();
    /// Lets the button go; the release counts as "released this frame" in the next input stage.
    void released();

    bool held() const { return m_held; }
    bool downThisFrame() const { return m_down; }
    bool upThisFrame() const { return m_up; }

    /// Input stage: this frame's edges become what happened since the last latch.
    void latch();

private:
    std::string m_name;
    bool m_replacesDeviceButton;
    bool m_held = false;
    bool m_pendingDown = false;
    bool m_pendingUp = false;
    bool m_down = false;
    bool m_up = false;
};

} // namespace platform::input
