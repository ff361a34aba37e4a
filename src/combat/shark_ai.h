#pragma once
// SharkAI: a shark that patrols the sea, chases and bites a diving player, and dies into a dead shark.

#include "combat/creature.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace platform::render {
class Animator;
}
namespace platform::ui {
class Image;
}

namespace game {

/// Swims towards a random point above the sea floor, a new one every 10 s; every tenth frame decides
/// whether to chase the player (under water and closer than 8), and while chasing bites once per
/// 1.5 s from within 2 units. Health is written through `curHealth`; at 0 it gives one MEAT and one
/// experience point and leaves a dead shark for 10 s.
class SharkAI final : public platform::Component {
public:
    static void describe(platform::Descriptor<SharkAI>& d);

    static constexpr float kChaseRadius = 8;     ///< strictly closer chases [Units: world units]
    static constexpr float kBiteRange = 2;       ///< [Units: world units]
    static constexpr float kBiteInterval = 1.5f; ///< [Units: s]
    static constexpr float kPatrolInterval = 10; ///< [Units: s]
    static constexpr float kBarSeconds = 1.5f;   ///< [Units: s]
    static constexpr float kCorpseSeconds = 10;  ///< [Units: s]
    static constexpr int kDecisionCadence = 10;  ///< frames
    /// The patrol area in world x and z, the probe's start height and length, and the height drawn above the ground.
    static constexpr float kAreaMinX = -70, kAreaMaxX = 70, kAreaMinZ = -90, kAreaMaxZ = 40;
    static constexpr float kProbeHeight = -5, kProbeLength = 50;
    static constexpr int kMinAboveGround = 2, kMaxAboveGround = 10; ///< integer draw, the top excluded

    float speed = 0; ///< in patrol and chase [Units: world units / s]
    /// The health bar object above the shark.
    platform::Ref<platform::Transform> healthImg;
    /// The bar's fill image.
    platform::Ref<platform::ui::Image> health;
    /// Receives "Attack" at each bite.
    platform::Ref<platform::render::Animator> anim;
    /// The dead shark left where this one dies.
    platform::Ref<platform::GameObject> dieSharkPref;
    float maxHealth = 0;

    float curHealth() const { return _curHealth; }
    /// Stores the health and runs UpdateHealth.
    void setCurHealth(float value);

    /// The death check and the bar's refresh, run by every write of `curHealth`.
    void UpdateHealth();
    /// Hides the health bar (called by name 1.5 s after a change).
    void Hide();
    /// The bite: "Attack", one TakeDamage, then 1.5 s before the next.
    platform::Routine Attack();
    /// One fixed step of the chase: turn to the player, close in or bite.
    void Chase();
    /// Draws a new patrol point above the ground of the patrol area.
    void ChangePoint();
    /// Turns towards the patrol point.
    void LookTarget();
    /// Turns towards `tr`.
    void LookAt(const platform::Transform& tr);

    bool isChasing() const { return m_isChasing; }
    bool isDeath() const { return m_isDeath; }
    platform::Vec3 randomPos() const { return m_randomPos; }

    std::string loadError() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void turn(platform::Vec3 direction);
    /// The shark moves through its transform; its rigid body is kinematic and follows.
    void swimForward(float dt);

    platform::Ref<platform::Transform> player;
    float timer = 0;
    bool m_isChasing = false;
    platform::Vec3 m_randomPos{0};
    bool isReady = false;
    bool m_isDeath = false;
    float _curHealth = 0;
    creature::Warnings m_warnings;
};

} // namespace game
