#include "combat/register_types.h"

#include "combat/camera_bob.h"
#include "combat/first_person_controller.h"
#include "combat/mouse_look.h"
#include "combat/swayc.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"

namespace game {

void registerCombatTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        r.add<MouseLook>();
        r.add<CurveControlledBob>();
        r.add<LerpControlledBob>();
        r.add<FOVKick>();
        r.add<FirstPersonController>();
        r.add<swayc>();
    });
}

} // namespace game
