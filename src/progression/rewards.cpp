/*
 * Forwards rewards to the live mission, shop and experience components, looking up Instance on
 * each call so that no pointer is kept between calls and scenes without these components still
 * work.
 */
#include "progression/rewards.h"

#include "progression/experience_controller.h"
#include "progression/mission_manager.h"
#include "progression/shop_system.h"

namespace game::rewards {

void missionAction(int id) {
    if (MissionManager* missions = MissionManager::Instance.get()) missions->MissionAction(id);
}

void addCoins(int amount) {
    if (ShopSystem* shop = ShopSystem::Instance.get()) shop->addCoins(amount); // refreshes its labels
}

void addExperience() {
    if (ExperienceController* experience = ExperienceController::Instance.get())
        experience->addExp(1); // refreshes the bar
}

} // namespace game::rewards
