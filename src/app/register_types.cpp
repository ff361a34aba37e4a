/*
 * Gathers type registration and the script input steps behind two calls. registerAllTypes() goes
 * through the engine's types, then the game modules', then this application's own.
 */
#include "app/register_types.h"

#include "app/free_camera.h"
#include "app/sandbox/sandbox_demo.h"
#include "app/script_runner.h"
#include "building/register_types.h"
#include "combat/register_types.h"
#include "frontend/register_types.h"
#include "gathering/register_types.h"
#include "inventory/register_types.h"
#include "platform/register_types.h"
#include "platform/ui/script_steps.h"
#include "presentation/register_types.h"
#include "progression/register_types.h"
#include "save/register_types.h"
#include "survival/register_types.h"
#include "world/register_types.h"

namespace app {

// Modules are listed by hand, so a new one needs its include and its call here before its
// components are registered by this function.
void registerAllTypes() {
    platform::registerTypes();
    game::registerInventoryTypes();
    game::registerSurvivalTypes();
    game::registerCombatTypes();
    game::registerPresentationTypes();
    game::registerWorldTypes();
    game::registerFrontendTypes();
    game::registerProgressionTypes();
    game::registerSaveTypes();
    game::registerGatheringTypes();
    game::registerBuildingTypes();
    registerWindowTypes();
    registerSandboxTypes();
}

// Acts on the runner it is given, so each new ScriptRunner needs its own call.
void addInputSteps(ScriptRunner& runner) { runner.addStepHandler(platform::ui::applyScriptStep); }

} // namespace app
