#pragma once
// AirPlane: an aeroplane that steers towards the player, drops one air crate after flying into a
// drop zone (a trigger tagged "Air"), and starts the rescue when a flare (tagged "FlareBullet") touches it.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace platform::audio {
class AudioSource;
}

namespace game {

/// Flies along its forward at `speed`, turning towards a point up to 20 units beside the player at its
/// own height and rolling ±15°. Removed kAfterDrop after entering a drop zone, or kLifetime after it
/// was created when it never meets one.
class AirPlane final : public platform::Component {
public:
    static void describe(platform::Descriptor<AirPlane>& d);

    static constexpr float kEngineDelay = 15; ///< [Units: s]
    static constexpr float kTurnTime = 3;     ///< steering blends dt / kTurnTime of the way a frame [Units: s]
    static constexpr float kRoll = 15;        ///< [Units: degrees]
    static constexpr float kAfterDrop = 50;   ///< drop-zone contact to removal [Units: s]
    /// An aeroplane that never meets a drop zone is removed this long after it was created. [Units: s]
    static constexpr float kLifetime = 240;

    float speed = 0; ///< [Units: world units per s]
    /// The air crate template.
    platform::Ref<platform::GameObject> box;

    void start() override;
    void update() override;
    void onTriggerEnter(platform::physics::Collider& other) override;

    /// The drop: stops steering, waits timerDrop seconds, releases the crate at the drop point.
    platform::Routine Drop();

    /// Seconds from entering the drop zone to the release. [Units: s]
    float dropDelay() const { return timerDrop; }
    /// True once the drop has begun.
    bool dropping() const { return isDrop; }

private:
    float timer = 0;
    platform::Vec3 v{0};
    platform::Ref<platform::GameObject> point;
    float timerDrop = 0;
    platform::Ref<platform::audio::AudioSource> source;
    platform::Ref<platform::GameObject> player;
    bool isDrop = false;
    float offset = 0;
    bool isReady = true;
    bool rescueMissingTold = false; ///< the missing Rescue is warned of once per aeroplane
};

} // namespace game
