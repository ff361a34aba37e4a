#pragma once
// CreatureMotion: moves a creature model's parts from its animation parameters (tail beat, legs, lunge, fall).

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"
#include "platform/render/animator.h"

#include <vector>

namespace game {

/// Plays a model made of parts from the parameters of `anim`: `tail` beats side to side all the time,
/// `legs` swing in alternate pairs while "isWalk" is on (faster with "isWalkAttack"), and `body`
/// lunges at each "Attack" and falls onto its side at "Death". It consumes those two triggers.
class CreatureMotion final : public platform::Component {
public:
    static void describe(platform::Descriptor<CreatureMotion>& d);

    static constexpr float kLungeSeconds = 0.35f;
    static constexpr float kFallSeconds = 0.6f;

    platform::Ref<platform::render::Animator> anim;
    platform::Ref<platform::Transform> tail;
    float tailAngle = 20;  ///< [Units: degrees]
    float tailRate = 1.5f; ///< beats [Units: per s]
    std::vector<platform::Ref<platform::Transform>> legs;
    float legAngle = 30;  ///< [Units: degrees]
    float legRate = 2.5f; ///< steps while walking, doubled while running [Units: per s]
    platform::Ref<platform::Transform> body;
    float lungeAngle = 15; ///< pitch of the lunge [Units: degrees]

    void start() override;
    void lateUpdate() override;

private:
    /// Turns `part` from its rest by `degrees` about the unit vector `axis`.
    void swing(const platform::Ref<platform::Transform>& part, size_t rest, platform::Vec3 axis, float degrees);
    /// The animator its parameters are read from, their slots resolved again when `anim` changes.
    platform::render::Animator* animator();

    struct Slots {
        platform::render::Animator::Slot walk{}, walkAttack{}, attack{}, death{};
    };
    platform::Ref<platform::render::Animator> m_slotsOf; ///< the animator `m_slots` were resolved in
    Slots m_slots;

    std::vector<platform::Quat> m_rest; ///< tail, body, then the legs
    std::vector<float> m_applied;       ///< the angle each part was last set to, in the same order [Units: degrees]
    float m_bodyFall = 0;               ///< the body's last roll [Units: degrees]
    float m_stridePhase = 0;
    float m_lungeLeft = 0;
    float m_fallen = -1; ///< seconds since "Death", below 0 while alive
};

} // namespace game
