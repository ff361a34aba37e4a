/*
 * Poses a creature's parts after the frame's updates, from the animator's parameters and the
 * clock. At start it stores each part's rest rotation, and later poses are built from that rest
 * rather than from the previous pose, so errors do not add up. Tail, legs and body share one index
 * order across the rest and applied-angle lists. The body is set apart from the other parts
 * because it combines two rotations, the lunge and the fall.
 */
#include "combat/creature_motion.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

using platform::Quat;
using platform::Vec3;

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kFallRoll = 90;

// A missing part still takes an entry, which keeps the indices of the parts after it in place.
Quat restOf(const platform::Ref<platform::Transform>& part) { return part ? part->localRotation() : Quat(1, 0, 0, 0); }

} // namespace

void CreatureMotion::describe(platform::Descriptor<CreatureMotion>& d) {
    d.field("anim", &CreatureMotion::anim)
        .field("tail", &CreatureMotion::tail)
        .field("tailAngle", &CreatureMotion::tailAngle)
        .field("tailRate", &CreatureMotion::tailRate)
        .field("legs", &CreatureMotion::legs)
        .field("legAngle", &CreatureMotion::legAngle)
        .field("legRate", &CreatureMotion::legRate)
        .field("body", &CreatureMotion::body)
        .field("lungeAngle", &CreatureMotion::lungeAngle);
}

void CreatureMotion::start() {
    m_rest = {restOf(tail), restOf(body)};
    for (const auto& leg : legs)
        m_rest.push_back(restOf(leg));
    // An angle of 0 stands for the rest pose, which the parts are in now.
    m_applied.assign(m_rest.size(), 0);
}

// The index check also covers a leg added after start, which has no stored rest and is left alone.
void CreatureMotion::swing(const platform::Ref<platform::Transform>& part, size_t rest, Vec3 axis, float degrees) {
    // A part already in this pose is left alone: a moved transform costs every physics sync that follows.
    if (rest >= m_rest.size() || m_applied[rest] == degrees || !part) return;
    m_applied[rest] = degrees;
    // The axis is a unit one already, which platform::angleAxis would normalise again.
    part->setLocalRotation(m_rest[rest] * glm::angleAxis(glm::radians(degrees), axis));
}

platform::render::Animator* CreatureMotion::animator() {
    platform::render::Animator* current = anim.get();
    // A Ref, so that another animator made where a destroyed one was is not taken for it.
    if (current && current != m_slotsOf.get()) {
        m_slots = {current->boolSlot("isWalk"), current->boolSlot("isWalkAttack"), current->triggerSlot("Attack"),
                   current->triggerSlot("Death")};
        m_slotsOf = anim;
    }
    return current;
}

void CreatureMotion::lateUpdate() {
    const float dt = engine().deltaTime();
    const float time = engine().time();
    swing(tail, 0, platform::kUp, tailAngle * std::sin(kTwoPi * tailRate * time));

    platform::render::Animator* const params = animator();
    const bool walking = params && params->getBool(m_slots.walk);
    if (walking && m_fallen < 0) {
        const float rate = params->getBool(m_slots.walkAttack) ? 2 * legRate : legRate;
        // The phase is summed up frame by frame rather than taken from the time, so doubling the
        // rate does not make the legs jump. It stops growing once the creature has fallen.
        m_stridePhase = std::fmod(m_stridePhase + kTwoPi * rate * dt, kTwoPi);
    }
    const float stride = walking ? legAngle * std::sin(m_stridePhase) : 0;
    for (size_t i = 0; i < legs.size(); ++i) {
        // Diagonal pairs move together: legs 0 and 3 against 1 and 2.
        const float side = (i == 0 || i == 3) ? 1.0f : -1.0f;
        // When walking ends the angle is 0, which puts the leg back to rest.
        swing(legs[i], 2 + i, platform::kRight, walking ? side * stride : 0);
    }

    // A new attack restarts the lunge. Its sine rises from about 0 to the full angle at 0.175 s
    // left of 0.35, then returns to 0.
    if (params && params->consumeTrigger(m_slots.attack)) m_lungeLeft = kLungeSeconds;
    if (params && params->consumeTrigger(m_slots.death)) m_fallen = 0;
    m_lungeLeft = std::max(0.0f, m_lungeLeft - dt);
    // Out of a lunge the sine is of 0, which is 0.
    const float lunge =
        lungeAngle * (m_lungeLeft > 0 ? std::sin(std::numbers::pi_v<float> * m_lungeLeft / kLungeSeconds) : 0.0f);
    if (m_fallen >= 0) m_fallen += dt;
    // The roll grows evenly and then holds: 0.3 s of the 0.6 s gives 45 of the 90 degrees.
    const float fall = m_fallen >= 0 ? kFallRoll * std::min(1.0f, m_fallen / kFallSeconds) : 0;
    // Fall and lunge are compared separately, since either can change while the other stands
    // still.
    if (body && m_rest.size() > 1 && (fall != m_bodyFall || lunge != m_applied[1])) {
        m_bodyFall = fall;
        m_applied[1] = lunge;
        // In this order the lunge pitches about the body's own side axis, even when the body has
        // already rolled.
        body->setLocalRotation(m_rest[1] * platform::angleAxis(fall, platform::kForward) *
                               platform::angleAxis(lunge, platform::kRight));
    }
}

} // namespace game
