#pragma once
// BoxAir: an air crate's fall under its rigid body, its settling on the sea and its bobbing there.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace platform::physics {
class Collider;
class Rigidbody;
} // namespace platform::physics

namespace game {

/// Falls until it sinks below kSinkDepth, is drawn up to kFloatHeight, and 2 s later bobs and rocks
/// about the sea surface; a crate landing on a "Block" or the "Terrain" stays where it landed. Nobody's
/// crate is removed after kLifetime. The crate also carries BoxItems (isAir) for its contents.
class BoxAir final : public platform::Component {
public:
    static void describe(platform::Descriptor<BoxAir>& d);

    static constexpr float kSinkDepth = -1.5f;   ///< [Units: world units]
    static constexpr float kFloatHeight = 0.05f; ///< [Units: world units]
    static constexpr float kSettle = 2;          ///< settling to bobbing [Units: s]
    static constexpr float kRock = 10;           ///< [Units: degrees]
    /// An air crate nobody collects is removed this long after it was dropped. [Units: s]
    static constexpr float kLifetime = 600;

    /// Set while the hook carries the crate: no movement of its own.
    bool isHook = false;
    /// The parachute, if any: folded away (deactivated) once the crate is down.
    platform::Ref<platform::GameObject> chute;

    void start() override;
    void update() override;
    void onCollisionEnter(const platform::physics::Collision& collision) override;

    /// Starts the bobbing (scheduled kSettle after the settling began).
    void ChangeBool();
    /// The hook caught the crate: it stops moving and its body follows the hook.
    void Hook();
    /// The hook let the crate go before delivering it: it falls or floats on.
    void Unhook();

    /// True once the crate bobs freely.
    bool floating() const { return isReady; }
    /// True while the crate is in the air (or has come to rest on land or a block).
    bool flying() const { return isFly; }

private:
    /// Body kinematic without gravity, collider a trigger, parachute folded: the crate stays where it is put.
    void freeze();

    platform::Ref<platform::physics::Rigidbody> rb;
    float timer = 0;      ///< bobbing phase [Units: rad]
    float height = 0.12f; ///< bobbing amplitude [Units: world units]
    bool isReady = false;
    float dt = 0; ///< rocking phase
    platform::Vec3 orRot{0};
    platform::Ref<platform::physics::Collider> col;
    bool isFly = true;
    bool isLerp = true;
    float age = 0; ///< [Units: s]
};

} // namespace game
