#include "combat/hand_swing.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/animator.h"

#include <algorithm>

namespace game {

namespace {

// From `from` to `to` as `p` goes 0..1, easing out.
float ease(float from, float to, float p) {
    const float q = std::clamp(p, 0.0f, 1.0f);
    return from + (to - from) * (1 - (1 - q) * (1 - q));
}

} // namespace

void HandSwing::describe(platform::Descriptor<HandSwing>& d) {
    d.field("swingSeconds", &HandSwing::swingSeconds)
        .field("swingAngle", &HandSwing::swingAngle)
        .field("castSeconds", &HandSwing::castSeconds)
        .field("castAngle", &HandSwing::castAngle);
}

void HandSwing::start() { restRotation = transform().localRotation(); }

float HandSwing::tiltAt(float t, bool cast) const {
    const float length = cast ? castSeconds : swingSeconds;
    if (!(length > 0) || t < 0 || t >= length) return 0;
    const float p = t / length;
    // Wind back a little, strike through, then come home; a cast winds further and flicks less.
    const float back = cast ? -50.0f : -25.0f, forward = cast ? castAngle : swingAngle;
    const float windEnd = cast ? 0.35f : 0.25f, strikeEnd = cast ? 0.5f : 0.5f;
    if (p < windEnd) return ease(0, back, p / windEnd);
    if (p < strikeEnd) return ease(back, forward, (p - windEnd) / (strikeEnd - windEnd));
    return ease(forward, 0, (p - strikeEnd) / (1 - strikeEnd));
}

void HandSwing::lateUpdate() {
    auto* animator = gameObject().getComponent<platform::render::Animator>();
    const float now = engine().time();
    if (animator) {
        // This object is the hands' state machine: it takes the triggers it plays.
        if (animator->consumeTrigger("Throw")) {
            startedAt = now;
            casting = true;
        } else if (animator->consumeTrigger("Attack")) {
            startedAt = now;
            casting = false;
        }
    }
    const float tilt = startedAt < 0 ? 0 : tiltAt(now - startedAt, casting);
    transform().setLocalRotation(restRotation * platform::angleAxis(tilt, platform::Vec3(1, 0, 0)));
}

} // namespace game
