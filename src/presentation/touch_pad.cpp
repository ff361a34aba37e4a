#include "presentation/touch_pad.h"

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event.h"

#include <cmath>

namespace game {

using platform::Vec2;
namespace input = platform::input;

void TouchPad::describe(platform::Descriptor<TouchPad>& d) {
    d.field("horizontalAxisName", &TouchPad::horizontalAxisName)
        .field("verticalAxisName", &TouchPad::verticalAxisName)
        .field("Xsensitivity", &TouchPad::Xsensitivity)
        .field("Ysensitivity", &TouchPad::Ysensitivity)
        .field("IsActionObject", &TouchPad::IsActionObject);
}

void TouchPad::awake() {
    isPaused.in(engine()) = true;
    image = platform::Ref<platform::ui::Image>(gameObject().getComponent<platform::ui::Image>());
    m_swipeObjectId = ++s_nextSwipeObjectId.in(engine());
}

void TouchPad::joinSystem(input::InputSystem&) { CreateVirtualAxis(); }

void TouchPad::CreateVirtualAxis() {
    auto& in = engine().system<input::InputSystem>();
    auto take = [&in](const std::string& name) {
        if (auto existing = in.virtualAxis(name)) return existing;
        auto axis = input::InputSystem::createVirtualAxis(name, true);
        in.registerVirtualAxis(axis);
        return axis;
    };
    m_HorizontalVirtualAxis = take(horizontalAxisName);
    m_VerticalVirtualAxis = take(verticalAxisName);
}

void TouchPad::leaveSystem(input::InputSystem& in) {
    // A drag owned by a pad that goes away (a scene change mid-drag) would make every pad skip forever.
    if (int& dragged = DraggedIdSwipeObject.in(engine()); dragged == m_swipeObjectId) {
        IsDrag.in(engine()) = false;
        dragged = -1;
    }
    for (const std::string& name : {horizontalAxisName, verticalAxisName})
        if (in.virtualAxisExists(name)) in.unregisterVirtualAxis(name);
}

std::optional<Vec2> TouchPad::pointerPosition(int id) const {
    const auto& in = engine().system<input::InputSystem>();
    if (id == input::kMousePointerId) return in.mousePosition();
    // By finger id: a touch's index in the list changes when an earlier finger lifts.
    for (const input::Touch& t : in.touches())
        if (t.fingerId == id) return t.position;
    return std::nullopt;
}

void TouchPad::onPointerDown(const platform::ui::PointerEvent& event) {
    IsDrag.in(engine()) = true;
    DraggedIdSwipeObject.in(engine()) = m_swipeObjectId;
    EventDataID = event.pointerId;
    EventDataLastPosition = pointerPosition(EventDataID).value_or(event.position);
}

void TouchPad::onPointerUp(const platform::ui::PointerEvent& event) {
    // Only the pointer that started the drag on this pad ends it; a finger lifting elsewhere does not.
    int& dragged = DraggedIdSwipeObject.in(engine());
    if (dragged != m_swipeObjectId || event.pointerId != EventDataID) return;
    IsDrag.in(engine()) = false;
    dragged = -1;
}

void TouchPad::lateUpdate() {
    if (!isPaused.in(engine())) return;
    Vec2 delta(0);
    if (IsDrag.in(engine())) {
        if (DraggedIdSwipeObject.in(engine()) != m_swipeObjectId) return;
        const std::optional<Vec2> now = pointerPosition(EventDataID);
        if (!now) return; // the finger is gone from the list: leave the axes as they are
        delta = *now - EventDataLastPosition;
        EventDataLastPosition = *now;
        delta.x /= static_cast<float>(engine().screenWidth());
        delta.y /= static_cast<float>(engine().screenHeight());
    }
    UpdateVirtualAxis(delta);
}

void TouchPad::UpdateVirtualAxis(Vec2 delta) {
    // A drag that is not a finite number moves nothing; one of absurd length (in screens) is cut
    // before the gains so that no product overflows, and the cap below gives the same result.
    constexpr float kAbsurdDrag = 1e6f;
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) delta = Vec2(0);
    Vec2 v = glm::clamp(delta, -kAbsurdDrag, kAbsurdDrag) * kInputGain;
    if (glm::length(v) > kMaxLength) v = glm::normalize(v) * kMaxLength;
    if (glm::length(v) < kDeadZone) v = Vec2(0);
    v *= kOutputGain;
    if (m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->update(v.x * kHorizontalGain * Xsensitivity);
    if (m_VerticalVirtualAxis) m_VerticalVirtualAxis->update(v.y * Ysensitivity);
}

} // namespace game
