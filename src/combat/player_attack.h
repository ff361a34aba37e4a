#pragma once
// PlayerAttack: the player's hand: what it holds, the swing at the view centre, breaking blocks,
// hitting creatures, the fishing cast and the flare gun.

#include "inventory/item_type.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/game_object.h"
#include "platform/ui/sprite.h"

#include <vector>

namespace platform::audio {
class AudioSource;
}
namespace platform::render {
class Animator;
}
namespace platform::ui {
class Image;
}

namespace game {

class FirstPersonController;

/// Holds one of the hand models (weapon numbers 0..8, or -1 for the bare hand) and turns "Fire1"
/// into swings (tools and bare hand), casts (fishing rod, 7) or flares (flare gun, 8). Sits on the
/// player's camera object beside BackpackSystem; the hands' animator is the camera's first child's
/// first child.
class PlayerAttack final : public platform::Component {
public:
    static void describe(platform::Descriptor<PlayerAttack>& d);

    /// Hit points of an untouched block on the shared counter.
    static constexpr float kFullBlock = 6;
    /// Bar fill taken per block hit point (six points empty it).
    static constexpr float kBarPerHitPoint = 0.167f;
    /// Reach of a swing. [Units: world units]
    static constexpr float kSwingDistance = 3;
    /// Reach of a fishing cast. [Units: world units]
    static constexpr float kCastDistance = 30;
    /// Length of a cast, from the press to the catch. [Units: s]
    static constexpr float kCastSeconds = 4.25f;
    /// Reload of the flare gun. [Units: s]
    static constexpr float kFlareReloadSeconds = 3;
    /// The counter refills this long after the last counted hit. [Units: s]
    static constexpr float kHealDelay = 2;
    /// The swing's sound plays this long after the swing starts. [Units: s]
    static constexpr float kHitSoundDelay = 0.25f;
    /// Swings per second while fire is held in swing mode.
    static constexpr float kFireRate = 1.3f;
    static constexpr int kHookWeapon = 6;
    static constexpr int kFishingWeapon = 7;
    static constexpr int kFlareWeapon = 8;

    /// The block bar; its object is shown by each counted hit and hidden by Heal.
    platform::Ref<platform::ui::Image> healthSlider;
    /// The block counter: hit points left on the block being worked.
    float healthEnemy = kFullBlock;
    /// Damage of what is in the hand (0 bare).
    float damageWeapon = 0;
    /// The hand models, indexed by weapon number.
    std::vector<platform::Ref<platform::GameObject>> weapons;
    /// Clips for PlaySound.
    std::vector<platform::Asset<platform::audio::AudioClip>> _audio;
    /// Weapon number in the hand; -1 for the bare hand.
    int numWeapon = -1;
    /// Indicator pictures: entry 0 the bare hand, entry n + 1 weapon number n.
    std::vector<platform::Asset<platform::ui::Sprite>> spriteWeapons;
    /// The on-screen indicator of what is held.
    platform::Ref<platform::ui::Image> curWeapon;
    /// Kind of the last block broken.
    ItemType _item = ItemType::FOOD;
    /// Plays the swing and impact sounds.
    platform::Ref<platform::audio::AudioSource> hitSource;
    /// Entry 0: a swing at nothing of interest; entry 1: an impact on a block or creature.
    std::vector<platform::Asset<platform::audio::AudioClip>> hitClip;
    /// The player's movement controller, frozen for the length of a cast.
    platform::Ref<FirstPersonController> fpsCtrl;

    PlayerAttack();

    void start() override;
    void update() override;
    /// A hand that stops running mid-cast or mid-reload gives the player and the gun back.
    void onDisable() override;

    /// Takes weapon `num` into the hand with `damage`; a number without a model and a picture is ignored.
    void ChoiceWeapon(float damage, int num);
    /// Empties the hand when weapon `num` is the one held (otherwise the hand keeps what it holds).
    void DropWeapon(int num);
    /// Puts the hook model into the hand for a throw, hiding the held weapon.
    void ShowHook();
    /// Takes the hook model out of the hand and shows the held weapon again.
    void HideHook();
    /// One swing at whatever lies within kSwingDistance at the view centre.
    void Attack();
    /// One hit on a block with `damageHit`; hits closer than hitTimeHold apart are not counted.
    void RegisterHit(float damageHit);
    /// Refills the block counter and hides its bar.
    void Heal();
    /// Plays `_audio[i]` once over whatever the hand's own source plays.
    void PlaySound(int i);

    /// The three modes the fields give.
    bool inSwingMode() const { return fireRate != 0; }
    bool inFishingMode() const { return fireRate == 0 && isFishing; }
    bool inFlareMode() const { return fireRate == 0 && !isFishing && isFlare; }
    /// True when a cast may start / the flare gun may fire.
    bool castReady() const { return isReady; }
    bool flareReady() const { return readyFlare; }

private:
    platform::Routine ThrowFishing();
    platform::Routine ThrowFlare();
    /// Whether `num` names both a model and a picture.
    bool knownWeapon(int num) const;
    void showPicture(int index);
    void setModelActive(int num, bool active);
    void setHitClip(int index);
    /// Takes away the creature health a hit with the hand's damage does; false when `target` has no creature.
    bool hitCreature(platform::GameObject& target);

    float lastHitTime = 0;
    float hitTimeHold = 0.5f;
    float timeToFire = 0;
    float fireRate = kFireRate;
    platform::Ref<platform::render::Animator> animHand;
    platform::Ref<platform::audio::AudioSource> sourceAudio;
    bool isFishing = false;
    bool isReady = true;
    int layer = 16;
    bool isFlare = false;
    bool readyFlare = true;
};

} // namespace game
