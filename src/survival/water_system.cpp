/*
 * Turns trigger events into the inWater flag that the night fog reads. Both handlers go through
 * one filter, which ignores untagged colliders and does nothing while no PlayerVitals is live.
 */
#include "survival/water_system.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "survival/player_vitals.h"

namespace game {

namespace {

void report(const platform::physics::Collider& other, bool inside) {
    if (!other.gameObject().compareTag("Player")) return;
    if (PlayerVitals* vitals = PlayerVitals::Instance()) vitals->inWater = inside;
}

} // namespace

void WaterSystem::onTriggerEnter(platform::physics::Collider& other) { report(other, true); }

void WaterSystem::onTriggerExit(platform::physics::Collider& other) { report(other, false); }

} // namespace game
