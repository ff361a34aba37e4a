/*
 * Runs a sleep as a timed routine through the phases Asleep and Resting and back to Idle. SleepCor
 * saves the clock speed and the caption, switches the view and waits; wake and endRest then undo
 * this in two halves, in that order. Interrupt takes the same two steps early, so a finished and a
 * broken sleep restore the state by one path. Both steps check the phase first, so a repeated call
 * changes nothing.
 */
#include "world/sleep_system.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"
#include "world/day_night_cycle.h"
#include "world/ramp.h"

#include <limits>

namespace game {

using platform::Vec3;

namespace {

constexpr Vec3 kSleepViewAngles{17, 0, 0};
constexpr Vec3 kSleepViewOffset{0, 2.8f, -12};
constexpr float kFadeRate = 2; ///< [Units: 1/s]

void enableCanvas(const platform::Ref<platform::ui::Canvas>& canvas, bool enabled) {
    if (canvas) canvas->setEnabled(enabled);
}

void activate(const platform::Ref<platform::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

} // namespace

void SleepSystem::describe(platform::Descriptor<SleepSystem>& d) {
    d.field("mainCanvas", &SleepSystem::mainCanvas)
        .field("secCanvas", &SleepSystem::secCanvas)
        .field("camSec", &SleepSystem::camSec)
        .field("player", &SleepSystem::player)
        .field("textSleep", &SleepSystem::textSleep)
        .field("mainCamera", &SleepSystem::mainCamera)
        .field("fade", &SleepSystem::fade)
        .method("Sleep", &SleepSystem::Sleep);
}

void SleepSystem::awake() { instance = this; }

void SleepSystem::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void SleepSystem::onDisable() {
    // Deactivating this object stops the sequence; it must not leave the player hidden or the clock fast.
    stopAllRoutines();
    Interrupt();
}

void SleepSystem::Sleep() {
    if (busy()) return;
    // Only a live clock can forbid the sleep; without a DayNightCycle it still starts.
    if (const DayNightCycle* cycle = DayNightCycle::Instance(); cycle && !cycle->isSleeping) return;
    startRoutine(SleepCor());
}

platform::Routine SleepSystem::SleepCor() {
    m_phase = Phase::Asleep;
    m_cycle = platform::Ref<DayNightCycle>(DayNightCycle::Instance());
    if (!m_cycle)
        platform::log::warning("SleepSystem on '" + gameObject().path() +
                               "': no DayNightCycle; the clock stays as it is");
    if (camSec) {
        camSec->transform().setEulerAngles(kSleepViewAngles);
        // The offset is along the world axes and does not turn with the view: a main camera at
        // (10, 5, 30) puts this one at (10, 7.8, 18).
        if (mainCamera) camSec->transform().setPosition(mainCamera->transform().position() + kSleepViewOffset);
    }
    if (m_cycle) {
        // Blocks a new sleep and keeps the bed check from showing the button until endRest sets it
        // again.
        m_cycle->isSleeping = false;
        if (m_cycle->sleepButton) m_cycle->sleepButton->setActive(false);
    }
    // The caption comes back as it was ("Sleep" in the player's language) once the rest is over.
    if (textSleep) m_caption = textSleep->text;
    activate(player, false);
    activate(camSec, true);
    enableCanvas(secCanvas, true);
    enableCanvas(mainCanvas, false);
    if (fade) startRoutine(FadeIn());
    if (m_cycle) {
        m_speedBefore = m_cycle->speed;
        // The largest speed whose product with 17 still fits, 126322567 for a 32-bit int. Higher
        // speeds are capped at the int maximum, because signed overflow is undefined.
        constexpr int kMost = std::numeric_limits<int>::max() / kClockFactor;
        m_cycle->speed = m_speedBefore > kMost ? std::numeric_limits<int>::max() : m_speedBefore * kClockFactor;
    }
    // One dot is added before each one-second wait, so "Sleep" ends as "Sleep......". From speed 1
    // the clock gains about 6 * 17 = 102 seconds.
    for (int counter = 0; counter < kSleepSeconds; ++counter) {
        if (textSleep) textSleep->text += ".";
        co_await platform::wait(1);
    }
    wake();
    if (const PlayerVitals* vitals = PlayerVitals::Instance()) {
        // The list holds pointers to the references, and a bar that is not set is skipped.
        for (const auto* bar : {&vitals->healthSlider, &vitals->oxygenSlider, &vitals->hungerSlider})
            if (*bar) (*bar)->setFillAmount(1);
    }
    co_await platform::wait(kRestSeconds);
    endRest();
}

platform::Routine SleepSystem::FadeIn() {
    // The cover can go away between frames, so it is tested again on each pass. The loop ends
    // before writing 1, which the last line does.
    for (float a = 0; a < 1; a += rampStep(engine().deltaTime(), kFadeRate)) {
        if (fade) fade->color.a = a;
        co_await platform::nextFrame();
    }
    if (fade) fade->color.a = 1;
}

void SleepSystem::wake() {
    // Interrupt also calls this during the rest, when the speed is already back; returning here
    // keeps a later change of speed.
    if (m_phase != Phase::Asleep) return;
    // The speed from before the sleep comes back exactly, whatever the factor did to it.
    if (m_cycle) m_cycle->speed = m_speedBefore;
    activate(player, true);
    activate(camSec, false);
    enableCanvas(mainCanvas, true);
    enableCanvas(secCanvas, false);
    m_phase = Phase::Resting;
}

void SleepSystem::endRest() {
    if (m_phase == Phase::Idle) return;
    if (textSleep) textSleep->text = m_caption;
    if (m_cycle) m_cycle->isSleeping = true;
    m_cycle.reset();
    m_phase = Phase::Idle;
}

// The routines stop first, so SleepCor cannot resume on state that has been reset. During the rest
// only the caption and isSleeping are left to restore.
void SleepSystem::Interrupt() {
    if (!busy()) return;
    stopAllRoutines();
    wake();
    endRest();
}

} // namespace game
