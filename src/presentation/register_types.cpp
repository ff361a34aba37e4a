#include "presentation/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/register_types.h"
#include "presentation/touch_pad.h"

namespace game {

void registerPresentationTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        r.add<TouchPad>();
    });
}

} // namespace game
