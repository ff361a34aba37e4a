/*
 * Gathers finger, mouse, device, script and virtual input and merges it by name for readers.
 * Writers leave button edges, pointer motion and finger events pending, and input() publishes them
 * once per frame as edges, axes, touches and samples. Held flags, axis values and the mouse
 * position skip that step, so a write to them can be read at once. Finger calls are checked
 * against m_liveFingers, which runs ahead of m_touches until the queue is applied. Axes and
 * buttons are merged by different rules, in axis() and buttonState().
 */
#include "platform/input/input_system.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>

namespace platform::input {

namespace {

bool isPointerAxis(std::string_view name) { return name == "Mouse X" || name == "Mouse Y"; }

// Input that is not a finite number is dropped where it enters: one NaN look would spread into
// every transform under the player for good.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Finite positions far apart could still make a delta that is not.
void moveTo(Touch& t, Vec2 position) {
    // Deltas add up over a frame: from x = 10, moves to 14 and then 20 give 4 and then 10. When
    // the sum overflows, the old delta stays but the position still moves on.
    if (const Vec2 delta = t.deltaPosition + (position - t.position); finite(delta)) t.deltaPosition = delta;
    t.position = position;
}

Status notFinite(int fingerId) {
    return Status::fail("touch " + std::to_string(fingerId) + ": the position is not a finite number");
}

} // namespace

// [SECTION] latched buttons

void InputSystem::LatchedButton::set(bool on) {
    // Only a change makes an edge, so repeated writes of the same state add nothing. A tap that
    // starts and ends between two stages leaves both edges pending, and the next frame reads down
    // and up together with held false.
    if (on && !held) pendingDown = true;
    if (!on && held) pendingUp = true;
    held = on;
}

// A scripted Press takes two stages: the first reports down with held true and arms the release,
// the second lets go and reports up.
void InputSystem::LatchedButton::latch() {
    // A one-frame press is let go in the stage after the one that reported it down.
    if (releaseArmed) {
        releaseArmed = false;
        set(false);
    }
    // Copied after the armed release, so that its up edge shows in this stage and not one later.
    down = pendingDown;
    up = pendingUp;
    pendingDown = pendingUp = false;
    // Arming comes after the release check; done before it, the press would be let go in the very
    // stage that reports it down.
    if (pressOnce) {
        pressOnce = false;
        releaseArmed = true;
    }
}

// [SECTION] input stage

void InputSystem::input() {
    for (auto& [name, b] : m_deviceButtons)
        b.latch();
    for (auto& [name, b] : m_scriptButtons)
        b.latch();
    // Only registered buttons are latched. One pressed before its registration keeps the edge
    // pending until the first stage after it.
    for (auto& [name, b] : m_virtualButtons)
        b->latch();

    // The sum is handed over and restarted, so a frame without motion reads 0 instead of repeating
    // the last one.
    m_pointerAxes = m_pointerAccum;
    m_pointerAccum = Vec2(0);

    // Fingers that lifted last frame are gone; the others stand still until an event moves them.
    std::erase_if(m_touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // This reset has to come before the queue is applied, because moveTo() adds to the delta and a
    // phase of Began must last one frame only.
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    m_samples.clear();
    for (const TouchEvent& e : m_touchQueue)
        applyTouchEvent(e);
    m_touchQueue.clear();
}

void InputSystem::applyTouchEvent(const TouchEvent& e) {
    // The mouse button makes a sample but no entry in the touch list, so touchCount() does not
    // count it.
    if (e.mouse) {
        const bool down = e.phase == TouchPhase::Began;
        m_samples.push_back({down ? PointerSample::Kind::Down : PointerSample::Kind::Up, kMousePointerId, e.position});
        return;
    }
    auto it =
        std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    switch (e.phase) {
    case TouchPhase::Began:
        // A finger that lifted earlier in this same frame makes room for the new touch.
        if (it != m_touches.end()) m_touches.erase(it);
        // After a lift and a new touch in one frame the list has only the new touch, while the
        // samples still tell Down, Up, Down.
        m_touches.push_back({e.fingerId, e.position, Vec2(0), TouchPhase::Began});
        m_samples.push_back({PointerSample::Kind::Down, e.fingerId, e.position});
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        // A move for a finger that is not in the list is dropped.
        if (it == m_touches.end()) return;
        moveTo(*it, e.position);
        // A finger that lands and moves in the same frame still reads Began, though its delta may
        // be non-zero.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        if (it == m_touches.end()) return;
        moveTo(*it, e.position);
        // A finger that lands and lifts within one frame is seen in the list only as Ended or
        // Canceled; its Down is found in the samples alone. Samples have no phase, so a cancel
        // looks like any other Up there.
        it->phase = e.phase;
        m_samples.push_back({PointerSample::Kind::Up, e.fingerId, e.position});
        break;
    }
}

// [SECTION] reading

float InputSystem::axis(std::string_view name) const {
    // The override wins by being present, not by its value: one set to 0 pins the axis at rest.
    if (auto it = m_scriptAxes.find(name); it != m_scriptAxes.end()) return it->second;
    // A replacing virtual axis (a touch pad) wins while it reads anything; at rest it lets the
    // keyboard, gamepad and mouse through, so the same scene plays on a desktop.
    if (auto it = m_virtualAxes.find(name);
        it != m_virtualAxes.end() && it->second->replacesDeviceAxis() && it->second->value() != 0.0f)
        return it->second->value();
    // Pointer names are answered from the latched motion before the device map is looked at, so a
    // value stored there under "Mouse X" is not read here.
    if (isPointerAxis(name)) return pointerAxis(name);
    if (auto it = m_deviceAxes.find(name); it != m_deviceAxes.end()) return it->second;
    return 0;
}

// Script overrides do not reach this one either; a name other than the two pointer axes reads 0.
float InputSystem::pointerAxis(std::string_view name) const {
    if (name == "Mouse X") return m_pointerAxes.x;
    if (name == "Mouse Y") return m_pointerAxes.y;
    return 0;
}

InputSystem::ButtonView InputSystem::buttonState(std::string_view name) const {
    ButtonView v;
    const auto it = m_virtualButtons.find(name);
    const VirtualButton* virt = it != m_virtualButtons.end() ? it->second.get() : nullptr;
    // Unlike a replacing axis, a replacing button hides the device's even at rest.
    if (virt && virt->replacesDeviceButton()) {
        v = {virt->held(), virt->downThisFrame(), virt->upThisFrame()};
    } else {
        if (auto d = m_deviceButtons.find(name); d != m_deviceButtons.end())
            v = {d->second.held, d->second.down, d->second.up};
        // One that does not replace the device's adds to it, as a second control for the same button.
        if (virt) {
            // Edges are merged separately from the hold: if the device button is already held and
            // the virtual one is pressed now, the result is held and down again.
            v.held = v.held || virt->held();
            v.down = v.down || virt->downThisFrame();
            v.up = v.up || virt->upThisFrame();
        }
    }
    // A scripted hold adds to whichever source is in force.
    if (auto s = m_scriptButtons.find(name); s != m_scriptButtons.end()) {
        // Since this only adds, a scripted Up ends a scripted hold but cannot let go of a button
        // that the device holds.
        v.held = v.held || s->second.held;
        v.down = v.down || s->second.down;
        v.up = v.up || s->second.up;
    }
    return v;
}

// The hold is live while the edges wait for the stage, so a button pressed in mid-frame reads held
// before buttonDown() reports it.
bool InputSystem::button(std::string_view name) const { return buttonState(name).held; }
bool InputSystem::buttonDown(std::string_view name) const { return buttonState(name).down; }
bool InputSystem::buttonUp(std::string_view name) const { return buttonState(name).up; }

// The pointer leads into m_touches, which the next input stage erases from and appends to, so it
// must not be kept past the frame.
const Touch* InputSystem::touch(int index) const {
    if (index < 0 || index >= touchCount()) return nullptr;
    return &m_touches[static_cast<size_t>(index)];
}

// [SECTION] device state and script overrides

void InputSystem::setDeviceAxis(std::string_view name, float value) {
    // The previous value stays in force, and the listener hears nothing of the dropped write.
    if (!std::isfinite(value)) return;
    m_deviceAxes[name] = value;
    if (m_listener) m_listener->deviceAxis(name, value);
}

void InputSystem::addPointerMotion(float dx, float dy) {
    // A sum of finite motions can still overflow; such a motion is dropped like a non-finite one.
    const Vec2 sum = m_pointerAccum + Vec2(dx, dy);
    if (!finite(sum)) return;
    m_pointerAccum = sum;
    // The listener gets this one motion, not the sum so far.
    if (m_listener) m_listener->pointerMotion(dx, dy);
}

void InputSystem::setMousePosition(Vec2 position) {
    if (finite(position)) m_mousePosition = position;
}

void InputSystem::setDeviceButton(std::string_view name, bool down) {
    m_deviceButtons[name].set(down);
    // Repeated states are passed on too, even when set() found no change.
    if (m_listener) m_listener->deviceButton(name, down);
}

void InputSystem::setMouseButton(int button, bool down) {
    // Buttons other than the left one are ignored, and so are repeats, which keeps the mouse's
    // Down and Up samples alternating.
    if (button != 0 || down == m_mouseDown) return;
    m_mouseDown = down;
    // The position is taken now, so mouse movement before the next stage does not shift the click.
    m_touchQueue.push_back({down ? TouchPhase::Began : TouchPhase::Ended, kMousePointerId, m_mousePosition, true});
}

void InputSystem::setScriptAxis(std::string_view name, std::optional<float> value) {
    // A bad value leaves an earlier override standing; only nullopt removes it.
    if (value && !std::isfinite(*value)) return;
    if (value)
        m_scriptAxes[name] = *value;
    else if (auto it = m_scriptAxes.find(name); it != m_scriptAxes.end())
        m_scriptAxes.erase(it);
}

void InputSystem::scriptButton(std::string_view name, ScriptButton state) {
    LatchedButton& b = m_scriptButtons[name];
    switch (state) {
    case ScriptButton::Down:
        // Drops what is left of an earlier Press, or latch() would soon let go of this lasting
        // hold.
        b.pressOnce = false;
        b.releaseArmed = false;
        b.set(true);
        break;
    case ScriptButton::Up:
        b.pressOnce = false;
        b.releaseArmed = false;
        b.set(false);
        break;
    case ScriptButton::Press:
        b.set(true);
        b.pressOnce = true;
        break;
    }
}

// [SECTION] touches

Status InputSystem::beginTouch(int fingerId, Vec2 position) {
    // Checked against the live set and not m_touches, so a finger can lift and land again between
    // two stages. Both checks come before any change, so a failed call leaves nothing behind.
    if (m_liveFingers.contains(fingerId)) return Status::fail("touch " + std::to_string(fingerId) + " is already down");
    if (!finite(position)) return notFinite(fingerId);
    m_liveFingers.insert(fingerId);
    m_touchQueue.push_back({TouchPhase::Began, fingerId, position});
    if (m_listener) m_listener->touch(TouchPhase::Began, fingerId, position);
    return Status::success();
}

Status InputSystem::moveTouch(int fingerId, Vec2 position) {
    if (!m_liveFingers.contains(fingerId))
        return Status::fail("touch " + std::to_string(fingerId) + " moved without having begun");
    if (!finite(position)) return notFinite(fingerId);
    // Each move is queued separately; moveTo() sums them when the stage runs.
    m_touchQueue.push_back({TouchPhase::Moved, fingerId, position});
    if (m_listener) m_listener->touch(TouchPhase::Moved, fingerId, position);
    return Status::success();
}

// The queue is searched from the back because its newest event is ahead of the touch list: with
// moves to 5 and then 8 waiting, the answer is 8.
Vec2 InputSystem::lastTouchPosition(int fingerId) const {
    // The last queued position of that finger, else where the touch list has it.
    for (auto it = m_touchQueue.rbegin(); it != m_touchQueue.rend(); ++it)
        if (!it->mouse && it->fingerId == fingerId) return it->position;
    for (const Touch& t : m_touches)
        if (t.fingerId == fingerId) return t.position;
    // Reached only for a finger in neither place; the callers check the live set first, and a live
    // finger is in one of them.
    return Vec2{0};
}

Status InputSystem::endTouch(int fingerId, std::optional<Vec2> position) {
    if (!m_liveFingers.contains(fingerId))
        return Status::fail("touch " + std::to_string(fingerId) + " ended without having begun");
    // The id is free again at once, while the touch itself stays listed until the stage has
    // applied the event.
    m_liveFingers.erase(fingerId);
    // The finger lifts either way; a position that is not finite is replaced by its last one.
    const Vec2 at = position && finite(*position) ? *position : lastTouchPosition(fingerId);
    m_touchQueue.push_back({TouchPhase::Ended, fingerId, at});
    if (m_listener) m_listener->touch(TouchPhase::Ended, fingerId, at);
    return Status::success();
}

Status InputSystem::cancelTouch(int fingerId) {
    if (!m_liveFingers.contains(fingerId))
        return Status::fail("touch " + std::to_string(fingerId) + " canceled without having begun");
    m_liveFingers.erase(fingerId);
    const Vec2 at = lastTouchPosition(fingerId);
    m_touchQueue.push_back({TouchPhase::Canceled, fingerId, at});
    if (m_listener) m_listener->touch(TouchPhase::Canceled, fingerId, at);
    return Status::success();
}

// Each cancelTouch() erases its id from the set, so the loop takes the first one afresh every
// time; an iterator kept across the call would be left dangling.
void InputSystem::cancelAllTouches() {
    while (!m_liveFingers.empty())
        (void)cancelTouch(*m_liveFingers.begin());
}

// [SECTION] virtual registry

std::shared_ptr<VirtualAxis> InputSystem::createVirtualAxis(std::string name, bool replacesDeviceAxis) {
    return std::make_shared<VirtualAxis>(std::move(name), replacesDeviceAxis);
}

std::shared_ptr<VirtualButton> InputSystem::createVirtualButton(std::string name, bool replacesDeviceButton) {
    return std::make_shared<VirtualButton>(std::move(name), replacesDeviceButton);
}

bool InputSystem::registerVirtualAxis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return false;
    // The first registration keeps the name; it has to be unregistered before another can take it.
    if (m_virtualAxes.contains(axis->name())) {
        log::warning("a virtual axis named '" + axis->name() + "' is already registered");
        return false;
    }
    const std::string name = axis->name();
    m_virtualAxes[name] = std::move(axis);
    return true;
}

bool InputSystem::registerVirtualButton(std::shared_ptr<VirtualButton> button) {
    if (!button) return false;
    if (m_virtualButtons.contains(button->name())) {
        log::warning("a virtual button named '" + button->name() + "' is already registered");
        return false;
    }
    const std::string name = button->name();
    m_virtualButtons[name] = std::move(button);
    return true;
}

void InputSystem::unregisterVirtualAxis(std::string_view name) {
    if (auto it = m_virtualAxes.find(name); it != m_virtualAxes.end()) m_virtualAxes.erase(it);
}

// Anyone still holding the button keeps a working object, but the input stage no longer latches
// it, so its edges stay as they last were.
void InputSystem::unregisterVirtualButton(std::string_view name) {
    if (auto it = m_virtualButtons.find(name); it != m_virtualButtons.end()) m_virtualButtons.erase(it);
}

bool InputSystem::virtualAxisExists(std::string_view name) const {
    return m_virtualAxes.find(name) != m_virtualAxes.end();
}

bool InputSystem::virtualButtonExists(std::string_view name) const {
    return m_virtualButtons.find(name) != m_virtualButtons.end();
}

// The caller shares ownership, so the axis outlives its unregistering for as long as the pointer
// is held.
std::shared_ptr<VirtualAxis> InputSystem::virtualAxis(std::string_view name) const {
    auto it = m_virtualAxes.find(name);
    return it == m_virtualAxes.end() ? nullptr : it->second;
}

std::shared_ptr<VirtualButton> InputSystem::virtualButton(std::string_view name) const {
    auto it = m_virtualButtons.find(name);
    return it == m_virtualButtons.end() ? nullptr : it->second;
}

} // namespace platform::input
