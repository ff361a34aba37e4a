#pragma once
// PlayerVitals: the health, hunger and oxygen bars, the player's depth in the sea, damage and death.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/engine_local.h"

#include <vector>

namespace platform::audio {
class AudioSource;
}
namespace platform::render {
class ParticleSystem;
}
namespace platform::ui {
class Image;
}

namespace game {

/// Runs the three vital bars every frame (HealthControl, HungerControl, OxygenControl in that
/// order). Each vital is the fill fraction of its bar image, 1 full and 0 empty; other components
/// change a vital by writing that fill fraction. One per game scene, reached through Instance().
class PlayerVitals final : public platform::Component {
public:
    static void describe(platform::Descriptor<PlayerVitals>& d);

    /// Depth thresholds: world height of `player`, more negative is deeper. [Units: world units]
    static constexpr float kSplashDepth = -0.5f;
    static constexpr float kSurfaceDepth = -0.1f;
    static constexpr float kDivingDepth = -1.1f;
    /// Seconds in which a full health bar drowns away while oxygen is empty.
    static constexpr float kDrowningSeconds = 25;

    platform::Ref<platform::ui::Image> healthSlider;
    int maxHealth = 0;
    float healthFallRate = 0; ///< a full health bar empties in this while hunger is empty [Units: s]
    platform::Ref<platform::ui::Image> oxygenSlider;
    int maxOxy = 0;        ///< kept for the scene; oxygen refills up to the full bar
    float oxyFallRate = 0; ///< a full oxygen bar empties (or refills) in this [Units: s]
    platform::Ref<platform::GameObject> oxyRew;
    platform::Ref<platform::GameObject> healthRew;
    platform::Ref<platform::GameObject> hungerRew;
    platform::Ref<platform::ui::Image> hungerSlider;
    int maxHunger = 0;
    float hungerFallRate = 0; ///< a full hunger bar empties in this [Units: s]
    platform::Ref<platform::GameObject> deathPanel;
    /// True while the player is under water; also written by WaterSystem.
    bool inWater = false;
    platform::Ref<platform::GameObject> bubbles;
    /// Its world height is the depth measure.
    platform::Ref<platform::GameObject> player;
    /// Splash state: set below kSplashDepth, cleared above kSurfaceDepth.
    bool isInWater = false;
    platform::Ref<platform::audio::AudioSource> sourceUnderwater;
    platform::Ref<platform::audio::AudioSource> hitSource;
    platform::Ref<platform::render::ParticleSystem> particle;
    /// Hit sounds; one of the first two plays on each hit.
    std::vector<platform::Asset<platform::audio::AudioClip>> hitClip;
    /// Full-screen red overlay of the damage flash.
    platform::Ref<platform::ui::Image> redscreenP;

    /// The live component, or nullptr when there is none.
    static PlayerVitals* Instance() { return instance.get(); }

    /// One hit from a creature: a hit sound, 0.05 to 0.1 off health and a red flash.
    void TakeDamage();
    /// Opens the death panel.
    void CharacterDeath();
    /// The damage flash over the screen.
    platform::Routine RedScreen();

    /// First each frame: drains health while hunger or oxygen is empty and opens the death panel at 0.
    void HealthControl();
    /// Second: hunger always falls.
    void HungerControl();
    /// Third: the splash, diving and surfacing by depth, and oxygen falling under water or refilling above.
    void OxygenControl();

    /// Health, hunger and oxygen as the bars hold them (0 when a bar is missing).
    float health() const;
    float hunger() const;
    float oxygen() const;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    static inline platform::EngineRef<PlayerVitals> instance;

    float depth() const;
    void setRedAlpha(float alpha);

    platform::Ref<platform::audio::AudioSource> splashSource;
};

} // namespace game
