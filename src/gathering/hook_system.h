#pragma once
// HookSystem: the throwing hook. One press throws it along the view for a second, it catches the
// first crate it touches, comes back to the hand over another second and delivers the crate.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"

namespace platform::render {
class Animator;
}

namespace game {

class LineScript;
class PlayerAttack;

/// One per game scene, reached through Instance; ThrowHook is bound to the throw button.
class HookSystem final : public platform::Component {
public:
    static void describe(platform::Descriptor<HookSystem>& d);

    static constexpr float kWindUp = 0.15f;      ///< press to launch [Units: s]
    static constexpr float kFlight = 1;          ///< [Units: s]
    static constexpr float kPullBack = 1;        ///< [Units: s]
    static constexpr float kCoolDown = 0.3f;     ///< rope hidden to weapon back [Units: s]
    static constexpr float kCatchRadius = 0.25f; ///< [Units: world units]

    /// The live component.
    static inline platform::EngineRef<HookSystem> Instance;

    /// The hook that flies, shown from the launch to the delivery; a caught crate rides on it as its child.
    platform::Ref<platform::GameObject> hook;
    /// Where the hook rests in the hand and returns to.
    platform::Ref<platform::GameObject> handPoint;
    /// The player's camera: its forward steers the flight.
    platform::Ref<platform::GameObject> cam;
    /// The rope's hand end, kept at handPoint while the hook is in the hand.
    platform::Ref<platform::GameObject> startPoint;
    /// The rope's hook end, moved onto the hook while it is out.
    platform::Ref<platform::GameObject> endPoint;
    platform::Ref<LineScript> line;
    /// The hand: its ShowHook and HideHook put the hook model into the hand for a throw.
    platform::Ref<PlayerAttack> pAttack;
    /// Receives the trigger "Attack" at each throw.
    platform::Ref<platform::render::Animator> handAnim;
    /// True while the hook is in the hand.
    bool isSelected = false;
    /// True from the launch to the end of the throw; a crate touched meanwhile reports to the missions.
    bool isThrow = false;

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;

    /// The throw button's handler: starts a throw unless one is under way (from the press on).
    void ThrowHook();
    /// One throw: wind-up, flight, pull-back, delivery, cool-down.
    platform::Routine Throw();

    /// The crate riding on the hook in this throw, or nullptr.
    platform::GameObject* caughtCrate() const { return selectedBox.get(); }
    /// True from a press that starts a throw until that throw ends.
    bool throwing() const { return isThrowing; }

private:
    void showHook();
    void hideHook();
    /// Takes the first crate within kCatchRadius of the hook, if none rides on it yet.
    void catchCrate();
    /// Pays out the caught crate, if it is still there and unpaid.
    void deliver();
    /// Lets a caught crate go (the throw was cut off): it drifts or floats on as before.
    void release();
    platform::Vec3 flightDirection() const;

    float speed = 8; ///< [Units: world units per s]
    platform::Ref<platform::GameObject> selectedBox;
    bool isThrowing = false;
};

} // namespace game
