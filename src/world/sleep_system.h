#pragma once
// SleepSystem: the sleep in a bed at night, a cut-away to a second camera while the clock runs fast.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"

#include <string>

namespace platform::render {
class Camera;
}
namespace platform::ui {
class Canvas;
class Image;
class Text;
} // namespace platform::ui

namespace game {

class DayNightCycle;

/// Sleep (bound to the sleep button) hides the player and the game's interface, shows the sleep
/// screen through the second camera and runs the clock 17 times faster for six seconds; on waking
/// the vital bars are full, and ten seconds later the player may sleep again. It sits outside the
/// player's object, so the sleep goes on while the player is deactivated.
class SleepSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<SleepSystem>& d);

    static constexpr int kClockFactor = 17;
    static constexpr int kSleepSeconds = 6;
    static constexpr float kRestSeconds = 10;

    platform::Ref<platform::ui::Canvas> mainCanvas;
    platform::Ref<platform::ui::Canvas> secCanvas;
    platform::Ref<platform::GameObject> camSec;
    platform::Ref<platform::GameObject> player;
    platform::Ref<platform::ui::Text> textSleep;
    platform::Ref<platform::render::Camera> mainCamera;
    /// The sleep screen's cover, faded in as the sleep starts (optional).
    platform::Ref<platform::ui::Image> fade;

    /// The live component, or nullptr when there is none.
    static SleepSystem* Instance() { return instance.get(); }

    /// Starts a sleep; ignored while one runs or rests, or while the clock forbids it.
    void Sleep();
    /// The sleep sequence.
    platform::Routine SleepCor();
    /// Ends a sleep or its rest at once: the clock speed, the player, the canvases and the flags
    /// are restored (the bars are not filled).
    void Interrupt();
    /// True from Sleep until the rest after waking is over.
    bool busy() const { return m_phase != Phase::Idle; }

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    enum class Phase { Idle, Asleep, Resting };
    static inline platform::EngineRef<SleepSystem> instance;

    void wake();
    void endRest();
    platform::Routine FadeIn();

    Phase m_phase = Phase::Idle;
    platform::Ref<DayNightCycle> m_cycle;
    int m_speedBefore = 1;
    std::string m_caption;
};

} // namespace game
