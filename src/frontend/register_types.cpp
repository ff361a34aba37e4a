#include "frontend/register_types.h"

#include "frontend/menu_manager.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"

namespace game {

void registerFrontendTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        r.add<MenuManager>();
    });
}

} // namespace game
