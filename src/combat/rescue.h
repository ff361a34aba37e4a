#pragma once
// Rescue: the ending when a flare touches an aeroplane: the screen fades to black and back and the end panel shows.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"

namespace platform::ui {
class Image;
}

namespace game {

/// Runs the rescue sequence once per RescueOn while ready: 3 s, a fade to black over about 1 s, 4 s
/// black, a fade back, then `panelMenu`, and 20 s before another may start. One per game scene.
class Rescue final : public platform::Component {
public:
    static void describe(platform::Descriptor<Rescue>& d);

    static constexpr float kBeforeFadeSeconds = 3;
    static constexpr float kBlackSeconds = 4;
    static constexpr float kRestSeconds = 20; ///< after the panel shows, before another rescue may start
    /// The fade's smallest step per frame, so that it ends even when frames take no time.
    static constexpr float kMinFadeStep = 1.0f / 1024;

    /// The live component.
    static inline platform::EngineRef<Rescue> Instance;

    /// The full-screen overlay; always black, its alpha fades.
    platform::Ref<platform::ui::Image> panelFade;
    /// The panel shown at the end.
    platform::Ref<platform::GameObject> panelMenu;

    /// Starts the sequence unless one runs or has just ended (the aeroplane calls it when a flare touches it).
    void RescueOn();
    /// The timed sequence that RescueOn starts.
    platform::Routine Fade();

    bool ready() const { return isReady; }

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void setOverlay(float alpha);
    float fadeStep() const;

    bool isReady = true;
};

} // namespace game
