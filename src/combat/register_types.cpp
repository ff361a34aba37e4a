#include "combat/register_types.h"

#include "combat/camera_bob.h"
#include "combat/code_model.h"
#include "combat/first_person_controller.h"
#include "combat/hand_swing.h"
#include "combat/mouse_look.h"
#include "combat/player_attack.h"
#include "combat/swayc.h"
#include "combat/weapon_pictures.h"
#include "inventory/register_types.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"

namespace game {

void registerCombatTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        registerInventoryTypes();
        r.add<MouseLook>();
        r.add<CurveControlledBob>();
        r.add<LerpControlledBob>();
        r.add<FOVKick>();
        r.add<FirstPersonController>();
        r.add<swayc>();
        r.add<PlayerAttack>();
        r.add<HandSwing>();
        r.add<CodeModel>();
        installWeaponPictureLoader();
    });
}

} // namespace game
