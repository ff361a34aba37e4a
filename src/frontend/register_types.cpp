#include "frontend/register_types.h"

#include "frontend/menu_manager.h"
#include "platform/core/type_registry.h"

namespace game {

void registerFrontendTypes() {
    static const bool done = [] {
        platform::TypeRegistry::global().add<MenuManager>("MenuManager");
        return true;
    }();
    (void)done;
}

} // namespace game
