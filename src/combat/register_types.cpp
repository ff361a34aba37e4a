#include "combat/register_types.h"

#include "combat/camera_bob.h"
#include "combat/first_person_controller.h"
#include "combat/mouse_look.h"
#include "combat/swayc.h"
#include "platform/audio/register_types.h"
#include "platform/core/type_registry.h"
#include "platform/input/register_types.h"
#include "platform/physics/register_types.h"
#include "platform/render/register_types.h"
#include "platform/ui/register_types.h"

namespace game {

void registerCombatTypes() {
    static const bool done = [] {
        platform::physics::registerTypes();
        platform::input::registerTypes();
        platform::ui::registerTypes();
        platform::audio::registerTypes();
        platform::render::registerTypes();
        auto& r = platform::TypeRegistry::global();
        r.add<MouseLook>("MouseLook");
        r.add<CurveControlledBob>("CurveControlledBob");
        r.add<LerpControlledBob>("LerpControlledBob");
        r.add<FOVKick>("FOVKick");
        r.add<FirstPersonController>("FirstPersonController");
        r.add<swayc>("swayc");
        return true;
    }();
    (void)done;
}

} // namespace game
