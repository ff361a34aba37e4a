#pragma once
// HandSwing: the hands' swing and cast, played from the "Attack" and "Throw" triggers of the
// object's Animator by tilting the object about its own x axis.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace game {

/// Plays one chop for each "Attack" and one cast for each "Throw" its Animator fires: the object
/// winds back, strikes forward and returns to the rotation it had when it started.
class HandSwing final : public platform::Component {
public:
    static void describe(platform::Descriptor<HandSwing>& d);

    float swingSeconds = 0.45f; ///< [Units: s]
    float swingAngle = 55;      ///< forward tilt at the strike [Units: degrees]
    float castSeconds = 1.0f;   ///< [Units: s]
    float castAngle = 35;       ///< forward tilt at the flick [Units: degrees]

    void start() override;
    void lateUpdate() override;

    /// The tilt in degrees `t` seconds into a chop (`cast` false) or a cast; 0 outside it.
    float tiltAt(float t, bool cast) const;

private:
    platform::Quat restRotation{1, 0, 0, 0};
    float startedAt = -1; ///< game time the playing move began; -1 for none [Units: s]
    bool casting = false;
};

} // namespace game
