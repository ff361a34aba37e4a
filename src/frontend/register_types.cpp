/*
 * Registers the front-end components and the flag sprites in one step, guarded by registerOnce so
 * that repeated calls do no harm.
 */
#include "frontend/register_types.h"

#include "frontend/flag_pictures.h"
#include "frontend/local_translate.h"
#include "frontend/localization.h"
#include "frontend/main_menu.h"
#include "frontend/menu_manager.h"
#include "frontend/move_cam_menu.h"
#include "frontend/settings.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"

namespace game {

void registerFrontendTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        // The platform's own types go in before the components here, which hold references to some
        // of them.
        platform::registerTypes();
        r.add<MenuManager>();
        r.add<Vantor::Localization>();
        r.add<Vantor::LocalTranslate>();
        r.add<Vantor::MainMenu>();
        r.add<MoveCamMenu>();
        r.add<Settings>();
        r.add<CameraSettings>();
        installFlagPictures();
    });
}

} // namespace game
