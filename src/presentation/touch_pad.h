#pragma once
// TouchPad: turns finger drags on a screen region into two named virtual input axes.

#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/math.h"
#include "platform/core/system_member.h"
#include "platform/input/input_system.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
}

namespace game {

/// A drag that starts on this pad's image feeds its two axes until that pointer goes up; other
/// pads skip their writes meanwhile. Each frame, after the updates, the drag's movement as a
/// fraction of the screen becomes the axis values (×6, capped at 2.5, dead zone 0.002, ×17, and
/// ×1.35 more on the horizontal axis); 0 while no drag is in progress.
class TouchPad final : public platform::SystemMember<platform::input::InputSystem> {
public:
    static void describe(platform::Descriptor<TouchPad>& d);

    static constexpr float kInputGain = 6;
    static constexpr float kMaxLength = 2.5f;
    static constexpr float kDeadZone = 0.002f;
    static constexpr float kOutputGain = 17;
    static constexpr float kHorizontalGain = 1.35f;

    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    float Xsensitivity = 1;
    float Ysensitivity = 1;
    /// Marks the pad as an action object for others; the pad does not read it.
    bool IsActionObject = false;

    /// Shared by the pads of one engine. Set when any pad is created; while false no pad writes its axes.
    static inline platform::EngineLocal<bool> isPaused;
    /// A drag is in progress.
    static inline platform::EngineLocal<bool> IsDrag;
    /// Identity of the pad the drag began on; -1 when none.
    static inline platform::EngineLocal<int> DraggedIdSwipeObject{-1};

    /// Registers the two axes, or takes the ones already registered under those names.
    void CreateVirtualAxis();
    /// Writes one frame's drag (a fraction of the screen) into the axes.
    void UpdateVirtualAxis(platform::Vec2 delta);
    /// This pad's identity as DraggedIdSwipeObject records it.
    int swipeObjectId() const { return m_swipeObjectId; }

    void awake() override;
    void lateUpdate() override;
    void onPointerDown(const platform::ui::PointerEvent& event) override;
    void onPointerUp(const platform::ui::PointerEvent& event) override;

private:
    void joinSystem(platform::input::InputSystem& in) override;
    void leaveSystem(platform::input::InputSystem& in) override;
    /// Leaving at the disable was enough; by now another pad may have registered axes of these names.
    void dropFromSystem(platform::input::InputSystem&) override {}
    /// Where pointer `id` is now: its touch, or the mouse for the mouse pointer id.
    std::optional<platform::Vec2> pointerPosition(int id) const;

    std::shared_ptr<platform::input::VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<platform::input::VirtualAxis> m_VerticalVirtualAxis;
    platform::Ref<platform::ui::Image> image;
    platform::Vec2 EventDataLastPosition{0};
    int EventDataID = 0;
    int m_swipeObjectId = 0;
    static inline platform::EngineLocal<int> s_nextSwipeObjectId;
};

} // namespace game
