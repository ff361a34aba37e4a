/*
 * Gathers the progression components into a single registration step, together with the recipe
 * that draws the mission arrow's sprite.
 */
#include "progression/register_types.h"

#include "frontend/register_types.h"
#include "inventory/register_types.h"
#include "platform/core/type_registry.h"
#include "progression/arrow_indicator.h"
#include "progression/arrow_picture.h"
#include "progression/experience_controller.h"
#include "progression/mission_manager.h"
#include "progression/shop_system.h"

namespace game {

void registerProgressionTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        // Inventory and frontend types go in first, since the components below work with the
        // backpack and the translations.
        registerInventoryTypes();
        registerFrontendTypes();
        r.add<ExperienceController>();
        r.add<ShopSystem>();
        r.add<MissionManager>();
        r.add<ArrowIndicator>();
        installMissionArrow();
    });
}

} // namespace game
