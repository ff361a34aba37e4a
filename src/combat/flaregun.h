#pragma once
// flaregun: the flare gun in the player's hand, which fires one burning flare per Shoot.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"

namespace platform::audio {
class AudioSource;
}
namespace platform::physics {
class Rigidbody;
}

namespace game {

/// Fires flares from `barrelEnd` with a shot sound and a muzzle effect. The hand's flare mode calls
/// Shoot and keeps the reload; one per game scene, reached through Instance.
class flaregun final : public platform::Component {
public:
    static void describe(platform::Descriptor<flaregun>& d);

    /// How long a muzzle effect copy without particle systems stays. [Units: s]
    static constexpr float kMuzzleSecondsWithoutSystem = 1;

    /// The flare template's rigid body.
    platform::Ref<platform::physics::Rigidbody> flareBullet;
    /// Flares and the muzzle effect start at its position and rotation, flares pushed along its forward.
    platform::Ref<platform::Transform> barrelEnd;
    /// The muzzle effect template.
    platform::Ref<platform::GameObject> muzzleParticles;
    platform::Asset<platform::audio::AudioClip> flareShotSound;
    /// The force along the barrel given to each flare once. [Units: N]
    int bulletSpeed = 2000;

    /// The live component.
    static inline platform::EngineRef<flaregun> Instance;

    /// Fires one flare: the shot sound, a flare pushed along the barrel and a muzzle effect.
    void Shoot();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void muzzleEffect(const platform::Transform& at);

    platform::Ref<platform::audio::AudioSource> source;
};

} // namespace game
