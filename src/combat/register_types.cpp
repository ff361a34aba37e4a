/*
 * Puts the combat components into the type registry from a single callback handed to registerOnce.
 * The platform, inventory, survival and progression registrations run at the top of that callback,
 * before the first combat type is added, so a caller of registerCombatTypes gets those groups as
 * well. A new combat component needs its own add line here.
 */
#include "combat/register_types.h"

#include "combat/camera_bob.h"
#include "combat/code_model.h"
#include "combat/creature_motion.h"
#include "combat/enemy_ai.h"
#include "combat/first_person_controller.h"
#include "combat/flarebullet.h"
#include "combat/flaregun.h"
#include "combat/flareround.h"
#include "combat/hand_swing.h"
#include "combat/mouse_look.h"
#include "combat/player_attack.h"
#include "combat/rescue.h"
#include "combat/shark_ai.h"
#include "combat/swayc.h"
#include "combat/weapon_pictures.h"
#include "combat/world_bar.h"
#include "inventory/register_types.h"
#include "platform/core/type_registry.h"
#include "platform/register_types.h"
#include "progression/register_types.h"
#include "survival/register_types.h"

namespace game {

void registerCombatTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        registerInventoryTypes();
        registerSurvivalTypes();
        registerProgressionTypes();
        r.add<MouseLook>();
        r.add<CurveControlledBob>();
        r.add<LerpControlledBob>();
        r.add<FOVKick>();
        r.add<FirstPersonController>();
        r.add<swayc>();
        r.add<PlayerAttack>();
        r.add<HandSwing>();
        r.add<CodeModel>();
        // Adds no type: it hooks up the sprite recipe for the weapon pictures, so the pictures
        // become available together with the components.
        installWeaponPictureLoader();
        r.add<SharkAI>();
        r.add<EnemyAI>();
        r.add<CreatureMotion>();
        r.add<WorldBar>();
        r.add<flaregun>();
        r.add<flarebullet>();
        r.add<flareround>();
        r.add<Rescue>();
    });
}

} // namespace game
