/*
 * Holds the helpers that creature behaviours build on: finding the player through the backpack
 * singleton, easing a rotation towards a direction, health checks, the kill reward and one-time
 * warnings. They keep no state of their own apart from the mask in Warnings. Failures come back as
 * null, false or a message, so the caller decides what to report.
 */
#include "combat/creature.h"

#include "inventory/backpack_system.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/value_type.h"
#include "progression/rewards.h"

#include <cmath>

namespace game::creature {

using platform::Vec3;

platform::Transform* findPlayer() {
    BackpackSystem* backpack = BackpackSystem::Instance.get();
    return backpack ? &backpack->transform() : nullptr;
}

bool turnTowards(platform::Transform& self, Vec3 direction, float factor) {
    const float length = glm::length(direction);
    // Dividing by a length near 0 would put invalid numbers into the rotation, so the heading is
    // kept instead.
    if (!std::isfinite(length) || length < 1e-6f) return false;
    const Vec3 forward = direction / length;
    // Straight up or down has no yaw of its own; the world's forward stands in for the up axis then.
    const Vec3 up = std::abs(forward.y) > 0.9999f ? platform::kForward : platform::kUp;
    const platform::Quat target = glm::quatLookAtLH(forward, up);
    // Normalised again because each result is the start of the next turn, and rounding errors
    // would otherwise build up.
    self.setRotation(glm::normalize(glm::slerp(self.rotation(), target, std::clamp(factor, 0.0f, 1.0f))));
    return true;
}

bool faceView(platform::Transform& bar, const platform::Transform& player) {
    const platform::Transform* view = player.child(0);
    if (!view) return false;
    bar.lookAt(view->position());
    return true;
}

float healthFraction(float health, float maxHealth) { return maxHealth > 0 ? health / maxHealth : 0.0f; }

std::string checkMaxHealth(float maxHealth) {
    return std::isfinite(maxHealth) && maxHealth > 0
               ? std::string()
               : "expected a health above 0, got " + platform::floatToJson(maxHealth).dump() +
                     " (the health bar divides by it)";
}

std::string maxHealthLoadError(float maxHealth) {
    const std::string problem = checkMaxHealth(maxHealth);
    return problem.empty() ? problem : "maxHealth: " + problem;
}

void giveKillReward() {
    if (BackpackSystem* backpack = BackpackSystem::Instance.get()) backpack->AddItems(ItemType::MEAT, 1);
    rewards::addExperience();
}

void Warnings::once(uint32_t bit, const platform::Component& owner, std::string_view what) {
    // The bits share one mask: after 2 and 4 are raised it holds 6, so a later call with 2 returns
    // here.
    if (m_raised & bit) return;
    m_raised |= bit;
    platform::log::warning(owner.gameObject().path() + ": " + std::string(what));
}

} // namespace game::creature
