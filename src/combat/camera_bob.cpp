/*
 * Computes three camera effects: a head-bob position on a sine cycle, a landing dip, and a
 * field-of-view kick. The bob and the kick need their Setup first, since both work from the
 * camera's resting value stored there. The head bob is stepped by its caller, while the dip and
 * the kicks are routines that advance by the engine's frame time. The two kicks share one
 * generation counter, through which a new kick ends an older one.
 */
#include "combat/camera_bob.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// The head-bob curve spans two units of cycle position.
constexpr float kCycleLength = 2;
} // namespace

void CurveControlledBob::describe(platform::Descriptor<CurveControlledBob>& d) {
    d.field("HorizontalBobRange", &CurveControlledBob::HorizontalBobRange)
        .field("VerticalBobRange", &CurveControlledBob::VerticalBobRange)
        .field("VerticaltoHorizontalRatio", &CurveControlledBob::VerticaltoHorizontalRatio);
}

void CurveControlledBob::Setup(const platform::Transform& camera, float bobBaseInterval) {
    m_BobBaseInterval = bobBaseInterval;
    m_OriginalCameraPosition = camera.localPosition();
}

float CurveControlledBob::curve(float cyclePosition) {
    // Position 0.5 gives 1 and 1.5 gives −1, with 0 at both ends, so wrapping at 2 makes no jump.
    return std::sin(cyclePosition * glm::pi<float>() * 2 / kCycleLength);
}

platform::Vec3 CurveControlledBob::DoHeadBob(float speed, float dt) {
    const platform::Vec3 at{m_OriginalCameraPosition.x + curve(m_CyclePositionX) * HorizontalBobRange,
                            m_OriginalCameraPosition.y + curve(m_CyclePositionY) * VerticalBobRange,
                            m_OriginalCameraPosition.z};
    // A step interval of 0 would divide by zero: the camera then stays at the cycle's start.
    if (m_BobBaseInterval > 0) {
        // At speed 5, a dt of 0.02 and an interval of 5 the sideways cycle moves by 0.02, and with
        // a ratio of 2 the vertical one by 0.04.
        const float advance = speed * dt / m_BobBaseInterval;
        m_CyclePositionX = std::fmod(m_CyclePositionX + advance, kCycleLength);
        m_CyclePositionY = std::fmod(m_CyclePositionY + advance * VerticaltoHorizontalRatio, kCycleLength);
    }
    return at;
}

void LerpControlledBob::describe(platform::Descriptor<LerpControlledBob>& d) {
    d.field("BobDuration", &LerpControlledBob::BobDuration).field("BobAmount", &LerpControlledBob::BobAmount);
}

platform::Routine LerpControlledBob::DoBobCycle(platform::Engine& engine) {
    float t = 0;
    // A duration of 0 or less skips both loops, so the divisions by it are not reached.
    while (t < BobDuration) {
        m_Offset = BobAmount * (t / BobDuration);
        t += engine.deltaTime();
        co_await platform::nextFrame();
    }
    t = 0;
    while (t < BobDuration) {
        m_Offset = BobAmount * (1 - t / BobDuration);
        t += engine.deltaTime();
        co_await platform::nextFrame();
    }
    // The last pass above ends a little short of 0, so the remainder is cleared here.
    m_Offset = 0;
}

void FOVKick::describe(platform::Descriptor<FOVKick>& d) {
    d.field("FOVIncrease", &FOVKick::FOVIncrease)
        .field("TimeToIncrease", &FOVKick::TimeToIncrease)
        .field("TimeToDecrease", &FOVKick::TimeToDecrease);
}

void FOVKick::Setup(platform::render::Camera& camera) {
    m_Camera = platform::Ref<platform::render::Camera>(camera);
    m_OriginalFov = camera.fieldOfView;
}

float FOVKick::curve(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

platform::Routine FOVKick::FOVKickUp(platform::Engine& engine) {
    // Counted before the checks below, so even a kick that returns at once ends the one still
    // running.
    const int generation = ++m_Generation;
    if (!m_Camera || FOVIncrease == 0 || TimeToIncrease <= 0) co_return;
    // Starts part-way when the view is already widened: from 60 with an increase of 3, a view of
    // 61.5 begins at half the time.
    float t = std::abs((m_Camera->fieldOfView - m_OriginalFov) / FOVIncrease) * TimeToIncrease;
    while (t < TimeToIncrease && m_Camera && generation == m_Generation) {
        m_Camera->fieldOfView = m_OriginalFov + curve(t / TimeToIncrease) * FOVIncrease;
        t += engine.deltaTime();
        co_await platform::nextFrame();
    }
    if (m_Camera && generation == m_Generation) m_Camera->fieldOfView = m_OriginalFov + FOVIncrease;
}

platform::Routine FOVKick::FOVKickDown(platform::Engine& engine) {
    const int generation = ++m_Generation;
    if (!m_Camera || FOVIncrease == 0 || TimeToDecrease <= 0) co_return;
    // The mirror of the upward start: a fully widened view begins at 0, and one already at rest
    // begins at the end and skips the loop.
    float t = (1 - std::abs((m_Camera->fieldOfView - m_OriginalFov) / FOVIncrease)) * TimeToDecrease;
    while (t < TimeToDecrease && m_Camera && generation == m_Generation) {
        m_Camera->fieldOfView = m_OriginalFov + (1 - curve(t / TimeToDecrease)) * FOVIncrease;
        t += engine.deltaTime();
        co_await platform::nextFrame();
    }
    if (m_Camera && generation == m_Generation) m_Camera->fieldOfView = m_OriginalFov;
}

} // namespace game
