/*
 * Adds the building components to the type registry, calling the inventory's registration first so
 * that its types are in before these.
 */
#include "building/register_types.h"

#include "building/build_objects.h"
#include "building/building.h"
#include "building/preview_object.h"
#include "inventory/register_types.h"
#include "platform/core/type_registry.h"

namespace game {

void registerBuildingTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        registerInventoryTypes();
        r.add<BuildObjects>();
        r.add<Building>();
        r.add<PreviewObject>();
    });
}

} // namespace game
