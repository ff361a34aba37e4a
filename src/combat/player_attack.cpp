/*
 * Runs the player's hand: fire input becomes repeated swings while fireRate is not zero, and
 * otherwise one fishing cast or flare for each press. ChoiceWeapon and DropWeapon set that mode
 * together with the visible model and picture. A swing looks for an object at the view centre and
 * either lowers a creature's health or works down one block counter shared by all blocks. Casts
 * and flares are routines that hold a ready flag down until they finish, and onDisable restores
 * those flags if they are cut short.
 */
#include "combat/player_attack.h"

#include "combat/enemy_ai.h"
#include "combat/first_person_controller.h"
#include "combat/flaregun.h"
#include "combat/shark_ai.h"
#include "inventory/backpack_system.h"
#include "inventory/item.h"
#include "inventory/view_ray.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"
#include "progression/rewards.h"

#include <string>

namespace game {

namespace {

// A negative number becomes a huge index and fails a bounds test, but -1 plus 1 wraps round to 0,
// so callers that add must check the sign first.
size_t at(int i) { return static_cast<size_t>(i); }

// A swing meets solid things only: the fishing water and other trigger volumes are looked through.
platform::GameObject* swingTarget(platform::Engine& engine) {
    // Attack and RegisterHit both aim through this query, so reach and filtering are the same when
    // a block is hit and when it is broken.
    return objectAtViewCentre(engine, PlayerAttack::kSwingDistance, platform::physics::kDefaultRaycastLayers,
                              platform::physics::QueryTriggers::Ignore);
}

} // namespace

void PlayerAttack::describe(platform::Descriptor<PlayerAttack>& d) {
    using Self = PlayerAttack;
    d.field("healthSlider", &Self::healthSlider)
        .field("healthEnemy", &Self::healthEnemy)
        .field("damageWeapon", &Self::damageWeapon)
        .field("lastHitTime", &Self::lastHitTime)
        .field("hitTimeHold", &Self::hitTimeHold)
        .field("timeToFire", &Self::timeToFire)
        .field("fireRate", &Self::fireRate)
        .field("weapons", &Self::weapons)
        .field("animHand", &Self::animHand)
        .field("_audio", &Self::_audio)
        .field("sourceAudio", &Self::sourceAudio)
        .field("numWeapon", &Self::numWeapon)
        .field("spriteWeapons", &Self::spriteWeapons)
        .field("curWeapon", &Self::curWeapon)
        .field("_item", &Self::_item)
        .field("isFishing", &Self::isFishing)
        .field("isReady", &Self::isReady)
        .field("layer", &Self::layer)
        .field("isFlare", &Self::isFlare)
        .field("hitSource", &Self::hitSource)
        .field("hitClip", &Self::hitClip)
        .field("fpsCtrl", &Self::fpsCtrl)
        .field("readyFlare", &Self::readyFlare)
        .method("ChoiceWeapon", &Self::ChoiceWeapon)
        .method("DropWeapon", &Self::DropWeapon)
        .method("ShowHook", &Self::ShowHook)
        .method("HideHook", &Self::HideHook)
        .method("Attack", &Self::Attack)
        .method("RegisterHit", &Self::RegisterHit)
        .method("Heal", &Self::Heal)
        .method("PlaySound", &Self::PlaySound);
}

PlayerAttack::PlayerAttack() : hitTimeHold(0.5f), fireRate(kFireRate), readyFlare(true) {}

void PlayerAttack::start() {
    // A mask with only bit 4 set, 16, which limits the ray of a fishing cast to that layer.
    layer = 1 << 4;
    isReady = true;
    numWeapon = -1;
    sourceAudio =
        platform::Ref<platform::audio::AudioSource>(gameObject().getComponent<platform::audio::AudioSource>());
    platform::Transform& self = transform();
    // The child counts are tested from the outside in, so a missing level leaves animHand as it
    // was.
    if (self.childCount() > 0 && self.child(0)->childCount() > 0)
        animHand = platform::Ref<platform::render::Animator>(
            self.child(0)->child(0)->gameObject().getComponent<platform::render::Animator>());
}

void PlayerAttack::update() {
    const auto& input = engine().system<platform::input::InputSystem>();
    const float now = engine().time();
    if (fireRate != 0) {
        if (input.button("Fire1") && now > timeToFire) {
            // At 1.3 swings per second the next one is due about 0.77 s later, which is longer
            // than the default hitTimeHold of 0.5 s, so swings made by holding fire are all
            // counted.
            timeToFire = now + 1 / fireRate;
            Attack();
        }
    } else if (input.buttonDown("Fire1")) {
        // The rod is tested before the gun because choosing it does not clear isFlare.
        if (isFishing) {
            if (isReady) startRoutine(ThrowFishing());
        } else if (isFlare && readyFlare) {
            startRoutine(ThrowFlare());
        }
    }
}

void PlayerAttack::onDisable() {
    // Deactivation ends the routines without their last step, which would leave the player frozen
    // or the gun unloaded for good; the component's own disable ends them here too.
    stopAllRoutines();
    // A false isReady means a cast was under way, so this must be read before the flag is reset;
    // otherwise the controller would stay frozen.
    if (!isReady && fpsCtrl) fpsCtrl->isFishing = false;
    isReady = true;
    readyFlare = true;
}

bool PlayerAttack::knownWeapon(int num) const {
    // Picture 0 is the bare hand, so weapon 8 needs at least 9 models and 10 pictures. Only the
    // list lengths are checked; an empty model entry is passed over in setModelActive.
    return num >= 0 && at(num) < weapons.size() && at(num) + 1 < spriteWeapons.size();
}

void PlayerAttack::showPicture(int index) {
    if (curWeapon && index >= 0 && at(index) < spriteWeapons.size()) curWeapon->sprite = spriteWeapons[at(index)];
}

void PlayerAttack::setModelActive(int num, bool active) {
    if (num < 0 || at(num) >= weapons.size() || !weapons[at(num)]) return;
    weapons[at(num)]->setActive(active);
}

void PlayerAttack::setHitClip(int index) {
    if (hitSource && at(index) < hitClip.size()) hitSource->clip = hitClip[at(index)];
}

void PlayerAttack::ChoiceWeapon(float damage, int num) {
    // Checked before anything changes, so a refused number leaves mode, damage, model and picture
    // as they were.
    if (!knownWeapon(num)) {
        platform::log::warning("PlayerAttack.ChoiceWeapon: weapon " + std::to_string(num) +
                               " has no model or picture; the hand keeps what it holds");
        return;
    }
    if (num == kFishingWeapon) {
        isFishing = true;
        // A zero rate is what turns off swinging in update and makes each press start a single
        // action.
        fireRate = 0;
    } else {
        fireRate = kFireRate;
        isFishing = false;
        if (num == kFlareWeapon) {
            isFlare = true;
            fireRate = 0;
        }
    }
    damageWeapon = damage;
    // Every model is hidden, not just the held one, so a hook left showing by ShowHook goes too.
    for (size_t i = 0; i < weapons.size(); ++i)
        setModelActive(static_cast<int>(i), false);
    setModelActive(num, true);
    numWeapon = num;
    showPicture(num + 1);
}

void PlayerAttack::DropWeapon(int num) {
    // Dropping another weapon than the held one must not leave its model in a hand that counts as bare.
    if (num != numWeapon || !knownWeapon(num)) return;
    isFishing = false;
    fireRate = kFireRate;
    isFlare = false;
    numWeapon = -1;
    damageWeapon = 0;
    showPicture(0);
    setModelActive(num, false);
}

void PlayerAttack::ShowHook() {
    // Hiding comes first, so when the hook is itself the held weapon it ends up visible. numWeapon
    // is left alone, which lets HideHook bring the right model back.
    if (numWeapon != -1) setModelActive(numWeapon, false);
    setModelActive(kHookWeapon, true);
}

void PlayerAttack::HideHook() {
    if (numWeapon != -1) setModelActive(numWeapon, true);
    // The hook may itself be the held model (chosen by number); then it stays in the hand.
    if (numWeapon != kHookWeapon) setModelActive(kHookWeapon, false);
}

void PlayerAttack::Attack() {
    // The miss clip is only a default: nothing plays until the end of the swing, so a hit found
    // below can still replace it.
    setHitClip(0);
    if (animHand) animHand->setTrigger("Attack");
    auto* own = gameObject().getComponent<platform::physics::Collider>();
    // The player's own collider is switched off so that the view ray cannot stop on it. Its former
    // state is remembered, so one that was already off stays off.
    const bool ownWasEnabled = own && own->enabled();
    if (ownWasEnabled) own->setEnabled(false);

    if (platform::GameObject* hit = swingTarget(engine())) {
        // A tagged object without what its tag promises is a miss.
        if (hit->compareTag("Block")) {
            if (hit->getComponent<Item>()) {
                setHitClip(1);
                // Called while the own collider is still off, because RegisterHit may cast the
                // same ray again to find the block to break.
                RegisterHit(damageWeapon);
            }
        } else if (hitCreature(*hit)) {
            setHitClip(1);
        }
    }

    if (hitSource) hitSource->PlayDelayed(kHitSoundDelay);
    if (ownWasEnabled) own->setEnabled(true);
}

bool PlayerAttack::hitCreature(platform::GameObject& target) {
    // A bare hand, damage 0, takes 10 health; a weapon of damage 2 takes 30.
    const float damage = damageWeapon * 10 + 10;
    if (target.compareTag("Enemy")) {
        if (SharkAI* shark = target.getComponent<SharkAI>()) {
            shark->setCurHealth(shark->curHealth() - damage);
            return true;
        }
    } else if (target.compareTag("Animal")) {
        if (EnemyAI* animal = target.getComponent<EnemyAI>()) {
            animal->setCurHealth(animal->curHealth() - damage);
            return true;
        }
    }
    return false;
}

void PlayerAttack::RegisterHit(float damageHit) {
    const float now = engine().time();
    // lastHitTime also moves on for hits that are not counted, so a steady run of hits closer
    // together than hitTimeHold counts only its first.
    if (now > lastHitTime + hitTimeHold) {
        if (healthSlider) healthSlider->gameObject().setActive(true);
        // A bare hand takes 1 point, so a full block of 6 needs six hits; damage 2 takes 3 points
        // and needs two.
        healthEnemy -= damageHit + 1;
        // Drops the pending refill, so the kHealDelay wait starts afresh from this hit.
        cancelInvoke();
        if (healthSlider) healthSlider->setFillAmount(healthSlider->fillAmount() - (damageHit + 1) * kBarPerHitPoint);
        if (healthEnemy <= 0) {
            // The counter belongs to no particular block: whichever one is at the view centre on
            // the last hit breaks, even if earlier hits landed on another.
            platform::GameObject* hit = swingTarget(engine());
            const Item* item = hit && hit->compareTag("Block") ? hit->getComponent<Item>() : nullptr;
            if (item) {
                // The kind is read before the object is destroyed and then used for the backpack.
                _item = item->itemType;
                engine().destroy(*hit);
                rewards::addExperience();
                if (BackpackSystem* bag = BackpackSystem::Instance.get()) bag->AddItems(_item, 1);
            }
            // Refills even when no block was found, so the next one starts from a full counter.
            Heal();
        }
        invoke("Heal", kHealDelay);
    }
    lastHitTime = now;
}

void PlayerAttack::Heal() {
    if (healthSlider) {
        healthSlider->gameObject().setActive(false);
        healthSlider->setFillAmount(1);
    }
    healthEnemy = kFullBlock;
}

void PlayerAttack::PlaySound(int i) {
    if (sourceAudio && i >= 0 && at(i) < _audio.size()) sourceAudio->PlayOneShot(_audio[at(i)], 1.0f);
}

platform::Routine PlayerAttack::ThrowFishing() {
    isReady = false;
    if (animHand) animHand->setTrigger("Throw");
    if (fpsCtrl) fpsCtrl->isFishing = true;
    co_await platform::wait(kCastSeconds);
    // The view is tested when the wait ends, so what counts is where the player looks then, not at
    // the press.
    if (objectAtViewCentre(engine(), kCastDistance, layer) && engine().random().range(0, 2) == 0)
        if (BackpackSystem* bag = BackpackSystem::Instance.get()) bag->AddItems(ItemType::FISH, 1);
    isReady = true;
    if (fpsCtrl) fpsCtrl->isFishing = false;
}

platform::Routine PlayerAttack::ThrowFlare() {
    // Cleared before the shot, so presses during the reload are ignored. The wait runs even when
    // there is no gun instance to shoot.
    readyFlare = false;
    if (flaregun* gun = flaregun::Instance.get()) gun->Shoot();
    co_await platform::wait(kFlareReloadSeconds);
    readyFlare = true;
}

} // namespace game
