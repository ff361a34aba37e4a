#include "frontend/register_types.h"

#include "frontend/local_translate.h"
#include "frontend/localization.h"
#include "frontend/menu_manager.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"

namespace game {

void registerFrontendTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        r.add<MenuManager>();
        r.add<Vantor::Localization>();
        r.add<Vantor::LocalTranslate>();
    });
}

} // namespace game
