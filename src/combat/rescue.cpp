/*
 * Plays a timed fade to black and back, then opens a panel. RescueOn starts the Fade routine only
 * while isReady is true; Fade clears the flag at once and sets it again after its last wait, so
 * two sequences cannot overlap.
 */
#include "combat/rescue.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"

#include <algorithm>

namespace game {

void Rescue::describe(platform::Descriptor<Rescue>& d) {
    d.field("panelFade", &Rescue::panelFade)
        .field("panelMenu", &Rescue::panelMenu)
        .property("isReady", &Rescue::ready)
        .method("RescueOn", &Rescue::RescueOn);
}

void Rescue::awake() { Instance = this; }

void Rescue::onDestroy() {
    // A later Rescue may have taken over Instance in its awake; clearing it unconditionally would
    // drop that one.
    if (Instance.get() == this) Instance.reset();
}

// Deactivation stops the sequence where it is; without this the rescue would never be ready again
// and the screen could stay black.
void Rescue::onDisable() {
    if (isReady) return;
    isReady = true;
    setOverlay(0);
    if (panelFade) panelFade->gameObject().setActive(false);
}

void Rescue::RescueOn() {
    if (isReady) startRoutine(Fade());
}

void Rescue::setOverlay(float alpha) {
    if (panelFade) panelFade->color = platform::Color{0, 0, 0, alpha};
}

float Rescue::fadeStep() const { return std::max(engine().deltaTime(), kMinFadeStep); }

platform::Routine Rescue::Fade() {
    isReady = false;
    co_await platform::wait(kBeforeFadeSeconds);
    if (panelFade) panelFade->gameObject().setActive(true);
    // The step is read after each frame's wait; with frames of 0.25 s the alphas are 0, 0.25, 0.5,
    // 0.75 and 1.
    for (float f = 0; f <= 1; f += fadeStep()) {
        setOverlay(f);
        co_await platform::nextFrame();
    }
    co_await platform::wait(kBlackSeconds);
    for (float f = 1; f >= 0; f -= fadeStep()) {
        setOverlay(f);
        co_await platform::nextFrame();
    }
    // The loop can stop short of 0: steps of 0.3 draw 1, 0.7, 0.4 and 0.1, then leave.
    setOverlay(0);
    if (panelFade) panelFade->gameObject().setActive(false);
    if (panelMenu) panelMenu->setActive(true);
    co_await platform::wait(kRestSeconds);
    isReady = true;
}

} // namespace game
