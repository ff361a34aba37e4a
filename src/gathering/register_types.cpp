#include "gathering/register_types.h"

#include "gathering/chest.h"
#include "gathering/raycast_items.h"
#include "gathering/tree_system.h"
#include "platform/core/type_registry.h"
#include "progression/register_types.h"
#include "survival/register_types.h"

namespace game {

void registerGatheringTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        registerProgressionTypes();
        registerSurvivalTypes();
        r.add<RaycastItems>();
        r.add<TreeSystem>();
        r.add<Chest>();
        r.add<Key>();
        r.add<ChestKey>();
    });
}

} // namespace game
