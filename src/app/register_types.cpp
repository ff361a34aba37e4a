#include "app/register_types.h"

#include "app/free_camera.h"
#include "app/sandbox/sandbox_demo.h"
#include "app/script_runner.h"
#include "combat/register_types.h"
#include "frontend/register_types.h"
#include "inventory/register_types.h"
#include "platform/audio/register_types.h"
#include "platform/input/register_types.h"
#include "platform/navigation/register_types.h"
#include "platform/physics/register_types.h"
#include "platform/prefs/register_types.h"
#include "platform/render/register_types.h"
#include "platform/services/register_types.h"
#include "platform/tween/register_types.h"
#include "platform/ui/register_types.h"
#include "platform/ui/script_steps.h"
#include "presentation/register_types.h"
#include "survival/register_types.h"

namespace app {

void registerAllTypes() {
    platform::input::registerTypes();
    platform::ui::registerTypes();
    platform::render::registerTypes();
    platform::physics::registerTypes();
    platform::navigation::registerTypes();
    platform::audio::registerTypes();
    platform::prefs::registerTypes();
    platform::tween::registerTypes();
    platform::services::registerTypes();
    game::registerInventoryTypes();
    game::registerSurvivalTypes();
    game::registerCombatTypes();
    game::registerPresentationTypes();
    game::registerFrontendTypes();
    registerWindowTypes();
    registerSandboxTypes();
}

void addInputSteps(ScriptRunner& runner) { runner.addStepHandler(platform::ui::applyScriptStep); }

} // namespace app
