#pragma once
// ParticleInvoke: shows the short effect of a crate breaking and removes each one after 1.5 s.

#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"
#include "platform/core/math.h"

#include <deque>

namespace game {

/// One per game scene, reached through Instance.
class ParticleInvoke final : public platform::Component {
public:
    static void describe(platform::Descriptor<ParticleInvoke>& d);

    /// How long an effect stays. [Units: s]
    static constexpr float kLifetime = 1.5f;

    /// The live component.
    static inline platform::EngineRef<ParticleInvoke> Instance;

    /// The effect template (an object with a ParticleSystem emitting along its forward).
    platform::Ref<platform::GameObject> particleBox;

    void awake() override;
    /// Removes the effects still shown: their scheduled removals go with this component.
    void onDestroy() override;

    /// Shows a copy of `particleBox` at `pos`, pointing up, and removes it kLifetime later.
    void ShowParticle(platform::Vec3 pos);
    /// Removes the oldest effect still shown (each ShowParticle schedules one such call).
    void DestroyParticle();

    /// Effects shown and not yet removed.
    int shownCount() const { return static_cast<int>(shown.size()); }

private:
    /// Oldest first; every effect lives equally long, so the oldest is always the one due.
    std::deque<platform::Ref<platform::GameObject>> shown;
};

} // namespace game
