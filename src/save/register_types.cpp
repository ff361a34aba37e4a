/*
 * Registers the inventory, progression, gathering, building and world types and then SaveLoad
 * itself, all inside one registerOnce step, so a caller that wants saving needs only this call.
 */
#include "save/register_types.h"

#include "building/register_types.h"
#include "gathering/register_types.h"
#include "inventory/register_types.h"
#include "platform/core/type_registry.h"
#include "progression/register_types.h"
#include "save/save_load.h"
#include "world/register_types.h"

namespace game {

void registerSaveTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        registerInventoryTypes();
        registerProgressionTypes();
        registerGatheringTypes();
        registerBuildingTypes();
        registerWorldTypes();
        r.add<SaveLoad>();
    });
}

} // namespace game
