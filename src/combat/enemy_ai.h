#pragma once
// EnemyAI: a land animal that wanders the island's navigation mesh, chases and strikes a player on
// land, and dies with its animation.

#include "combat/creature.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

namespace platform::navigation {
class NavMeshAgent;
}
namespace platform::render {
class Animator;
}
namespace platform::ui {
class Image;
}

namespace game {

/// Each frame: switches "isWalk" with its real motion, then chases a player on land within 7 units
/// through its agent (striking once per 1.5 s from within 3.5), or heads for a random point near
/// itself every `timerChangePoint` seconds. Health is written through `curHealth`; at 0 it gives one
/// MEAT and one experience point, plays "Death", stops and is removed 4 s later.
class EnemyAI final : public platform::Component {
public:
    static void describe(platform::Descriptor<EnemyAI>& d);

    static constexpr float kChaseRadius = 7;       ///< at most this far chases [Units: world units]
    static constexpr float kStrikeRange = 3.5f;    ///< [Units: world units]
    static constexpr float kStrikeInterval = 1.5f; ///< [Units: s]
    static constexpr float kBarSeconds = 2;        ///< [Units: s]
    static constexpr float kRemoveSeconds = 4;     ///< after death [Units: s]
    static constexpr float kWalkSpeed = 0.1f;      ///< faster counts as walking [Units: world units / s]
    static constexpr float kProbeHeight = 25, kProbeLength = 50;

    float maxHealth = 0;
    float timerChangePoint = 0; ///< between patrol destinations [Units: s]
    float radius = 0;           ///< patrol destinations lie this far along x and z at most [Units: world units]
    /// The health bar object above the animal.
    platform::Ref<platform::Transform> healthImg;
    /// The bar's fill image.
    platform::Ref<platform::ui::Image> health;

    float curHealth() const { return _curHealth; }
    /// Stores the health and runs UpdateHealth.
    void setCurHealth(float value);

    /// The death check and the bar's refresh, run by every write of `curHealth`.
    void UpdateHealth();
    /// Hides the health bar (also called by name 2 s after a change).
    void HideHp();
    /// The strike: "Attack", one TakeDamage, then 1.5 s before the next.
    platform::Routine Attack();
    /// "isWalk" follows the distance moved since the last frame.
    void CheckAnimation();
    /// Chase when the player is on land and near, else patrol on the timer.
    void AgressiveBehavior();
    /// Runs at the player through the agent, turning to them and striking within range.
    void Chase();
    /// Hands the agent the ground under a random point near the animal.
    void Patrol();
    /// A point within `radius` along x and z, 25 units above the animal.
    platform::Vec3 RandomPos();
    void AnimStart();
    void AnimStop();

    bool isDeath() const { return m_isDeath; }
    platform::Vec3 enemyDest() const { return m_enemyDest; }

    std::string loadError() override;
    void start() override;
    void update() override;

private:
    void setWalkBool(const char* name, bool value);

    float timer = 0;
    platform::Ref<platform::render::Animator> anim;
    platform::Vec3 m_enemyDest{0};
    platform::Ref<platform::navigation::NavMeshAgent> agent;
    bool m_isDeath = false;
    platform::Ref<platform::Transform> player;
    bool isReady = false;
    float _curHealth = 0;
    bool isRun = false;
    platform::Vec3 oldPos{0};
    creature::Warnings m_warnings;
};

} // namespace game
