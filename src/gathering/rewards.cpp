#include "gathering/rewards.h"

#include "progression/experience_controller.h"
#include "progression/shop_system.h"

namespace game::rewards {

// The mission chain is not in this build yet: there is nothing to report to.
void missionAction(int) {}

void addCoins(int amount) {
    if (ShopSystem* shop = ShopSystem::Instance.get()) shop->addCoins(amount); // refreshes its labels
}

void addExperience() {
    if (ExperienceController* experience = ExperienceController::Instance.get())
        experience->addExp(1); // refreshes the bar
}

} // namespace game::rewards
