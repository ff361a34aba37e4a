#include "progression/register_types.h"

#include "inventory/register_types.h"
#include "platform/core/type_registry.h"
#include "progression/experience_controller.h"
#include "progression/shop_system.h"

namespace game {

void registerProgressionTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        registerInventoryTypes();
        r.add<ExperienceController>();
        r.add<ShopSystem>();
    });
}

} // namespace game
