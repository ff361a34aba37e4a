/*
 * Sways a held model with the pointer and draws a reload hint. Each update turns the pointer
 * motion into a target around defaultPosition and eases the model towards it; when the pointer
 * rests, the target is defaultPosition itself, so the model drifts home.
 */
#include "combat/swayc.h"

#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/overlay.h"

namespace game {

void swayc::describe(platform::Descriptor<swayc>& d) {
    d.field("moveAmount", &swayc::moveAmount)
        .field("moveSpeed", &swayc::moveSpeed)
        .field("gun", &swayc::gun)
        .field("defaultPosition", &swayc::defaultPosition)
        .field("newGunPosition", &swayc::newGunPosition);
}

void swayc::update() {
    const float dt = engine().deltaTime();
    const auto& input = engine().system<platform::input::InputSystem>();
    // The device's own pointer motion, not the look pad's virtual axes.
    moveOnX = input.pointerAxis("Mouse X") * dt * moveAmount;
    moveOnY = input.pointerAxis("Mouse Y") * dt * moveAmount;
    newGunPosition = platform::Vec3(defaultPosition.x + moveOnX, defaultPosition.y + moveOnY, defaultPosition.z);
    if (!gun) return;
    platform::Transform& t = gun->transform();
    // Covers a fraction of the remaining distance: at the default speed of 2 and a 0.02 s frame, 4
    // percent.
    t.setLocalPosition(glm::mix(t.localPosition(), newGunPosition, moveSpeed * dt));
}

void swayc::onInterface() {
    engine().system<platform::ui::Overlay>().label(platform::ui::Rect{10, 10, 150, 30}, kReloadHint);
}

} // namespace game
