/*
 * Turns an object by pointer motion and moves it by the input axes. start() takes the angles from
 * the object's rotation once; after that update() keeps its own yaw and pitch and overwrites the
 * rotation with them.
 */
#include "app/free_camera.h"

#include "platform/core/descriptor.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

namespace app {

using namespace platform;

void FreeCamera::describe(Descriptor<FreeCamera>& d) {
    d.field("moveSpeed", &FreeCamera::moveSpeed)
        .field("lookSpeed", &FreeCamera::lookSpeed)
        .field("lowestHeight", &FreeCamera::lowestHeight);
}

void FreeCamera::start() {
    const Vec3 e = transform().eulerAngles();
    m_yaw = e.y;
    // An angle above 180 becomes its negative equal: 350 turns into -10, which the ±89 clamp
    // leaves alone instead of cutting to 89.
    m_pitch = e.x > 180 ? e.x - 360 : e.x;
}

void FreeCamera::update() {
    auto& input = engine().system<input::InputSystem>();
    const float dt = engine().deltaTime();
    m_yaw = std::fmod(m_yaw + input.axis("Mouse X") * lookSpeed, 360.0f);
    // Positive pitch looks down (x turns +z towards -y), so moving the mouse up lowers it.
    m_pitch = std::clamp(m_pitch - input.axis("Mouse Y") * lookSpeed, -89.0f, 89.0f);
    // Set before forward() and right() are read, so the move follows this frame's look.
    transform().setEulerAngles(Vec3(m_pitch, m_yaw, 0));
    Vec3 move = transform().forward() * input.axis("Vertical") + transform().right() * input.axis("Horizontal");
    if (input.button("Jump")) move += kUp;
    Vec3 p = transform().position() + move * moveSpeed * dt;
    p.y = std::max(p.y, lowestHeight);
    transform().setPosition(p);
}

void registerWindowTypes() {
    registerOnce([](TypeRegistry& r) { r.add<FreeCamera>(); });
}

} // namespace app
