#pragma once
// TweenSystem: scale tweens with a delay and an easing curve, reached as engine.system<tween::TweenSystem>().
//
// Tweens advance with game time after the navigation agents and before the late updates. A tween
// made during a frame counts its time from that frame on: after n more frames of dt it has run
// n * dt seconds. The start scale is taken when the delay is over.

#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/tween/ease.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class GameObject;
}

namespace platform::tween {

/// Names one tween; 0 is none.
using TweenId = uint64_t;

class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine) : EngineSystem(engine) {}

    /// Animates `object`'s local scale to `to` over `duration` seconds, after `delay` seconds.
    /// A later tween on the same object runs beside this one; the last to advance wins.
    TweenId scale(GameObject& object, Vec3 to, float duration, float delay = 0, Ease ease = Ease::Linear);
    /// Stops every tween on `object`; its scale stays where it is.
    void cancel(const GameObject& object);
    void cancel(TweenId id);
    bool isTweening(const GameObject& object) const;
    /// Live tweens (waiting or running).
    size_t count() const { return m_tweens.size(); }

    int order() const override { return 10; }
    void lateStep(float dt) override;

private:
    struct Tween {
        TweenId id;
        Ref<GameObject> target;
        Vec3 to{1};
        /// The scale at a fraction 0..1 of the duration; made when the delay is over.
        std::function<Vec3(float)> curve;
        float duration;
        float delay;
        Ease ease;
        int createdFrame;
        double elapsed = 0; ///< [Units: s] since creation, delay included
        bool started = false;
    };

    std::vector<Tween> m_tweens;
    TweenId m_nextId = 1;
};

} // namespace platform::tween
