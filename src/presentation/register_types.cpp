#include "presentation/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/input/register_types.h"
#include "platform/ui/register_types.h"
#include "presentation/touch_pad.h"

namespace game {

void registerPresentationTypes() {
    static const bool done = [] {
        platform::input::registerTypes();
        platform::ui::registerTypes();
        platform::TypeRegistry::global().add<TouchPad>("TouchPad");
        return true;
    }();
    (void)done;
}

} // namespace game
