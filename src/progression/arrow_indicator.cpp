#include "progression/arrow_indicator.h"

#include "platform/core/engine.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

void ArrowIndicator::describe(platform::Descriptor<ArrowIndicator>& d) {
    using Self = ArrowIndicator;
    d.field("target", &Self::target)
        .field("player", &Self::player)
        .field("missionLayer", &Self::missionLayer)
        .field("northDirection", &Self::northDirection)
        .field("missionDirection", &Self::missionDirection);
}

void ArrowIndicator::update() {
    if (engine().frameCount() % kEveryFrames != 0) return;
    if (player) northDirection.z = player->eulerAngles().y;
    if (!target) return;
    const platform::Vec3 d = transform().position() - target->position();
    // Straight above or below, or at the same place, the bearing is undefined: keep the last one.
    if (d.x * d.x + d.z * d.z < 1e-12f) return;
    // The left-handed look rotation turns +z (our forward) onto d.
    const platform::Quat q = glm::quatLookAtLH(glm::normalize(d), platform::kUp);
    // The bearing about the vertical moved onto the screen's z axis with its sign reversed; made whole
    // again, as a look rotation that also tilts leaves the pair shorter than one.
    missionDirection = glm::normalize(platform::Quat(q.w, 0, 0, -q.y));
    if (missionLayer) missionLayer->setLocalRotation(missionDirection * platform::quatFromEuler(northDirection));
}

} // namespace game
