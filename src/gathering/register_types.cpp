/*
 * Fills the type registry with the gathering components through one callback handed to
 * registerOnce. The callback first runs the registration of the engine and of the inventory,
 * progression, survival and combat groups, then adds its own types to the registry it was given.
 */
#include "gathering/register_types.h"

#include "combat/register_types.h"
#include "gathering/air_plane.h"
#include "gathering/air_plane_system.h"
#include "gathering/box_air.h"
#include "gathering/box_items.h"
#include "gathering/box_system.h"
#include "gathering/chest.h"
#include "gathering/hook_system.h"
#include "gathering/line_script.h"
#include "gathering/particle_invoke.h"
#include "gathering/raycast_items.h"
#include "gathering/tree_system.h"
#include "inventory/register_types.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"
#include "progression/register_types.h"
#include "survival/register_types.h"

namespace game {

void registerGatheringTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        // These groups go in before the types added below, so what the gathering components refer
        // to is already registered.
        platform::registerTypes();
        registerInventoryTypes();
        registerProgressionTypes();
        registerSurvivalTypes();
        registerCombatTypes();
        r.add<BoxItems>();
        r.add<BoxSystem>();
        r.add<ParticleInvoke>();
        r.add<LineScript>();
        r.add<HookSystem>();
        r.add<BoxAir>();
        r.add<AirPlane>();
        r.add<AirPlaneSystem>();
        r.add<RaycastItems>();
        r.add<TreeSystem>();
        r.add<Chest>();
        r.add<Key>();
        r.add<ChestKey>();
    });
}

} // namespace game
