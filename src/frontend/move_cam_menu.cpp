/*
 * Moves the object round a circle centred on the position that start() records, replacing any pos
 * loaded from the scene.
 */
#include "frontend/move_cam_menu.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

#include <cmath>

namespace game {

void MoveCamMenu::describe(platform::Descriptor<MoveCamMenu>& d) {
    using Self = MoveCamMenu;
    d.field("pos", &Self::pos).field("size", &Self::size).field("speed", &Self::speed);
}

void MoveCamMenu::start() { pos = transform().position(); }

void MoveCamMenu::update() {
    const float t = engine().time();
    platform::Transform& tr = transform();
    // Computed from the centre and total time, so no error builds up over frames.
    tr.setPosition(pos + tr.right() * (std::sin(t * speed) * size) + tr.up() * (std::cos(t * speed) * size));
}

} // namespace game
