/*
 * Drives a land animal that wanders, hunts the player on land and dies when its health runs out.
 * Each update first sets the walk animation from the measured speed, then either chases or counts
 * down to the next wander point. Strikes run as a routine, with isReady holding back the next one
 * until the interval has passed. Health changes go through UpdateHealth, which shows the bar for a
 * while and handles death; from then on the update does nothing while the object waits for
 * removal.
 */
#include "combat/enemy_ai.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"

#include <cmath>

namespace game {

using platform::Vec3;

namespace {

// Each value is a separate bit, because Warnings keeps the ones already raised in one mask.
enum Warning : uint32_t { kNoPlayer = 1, kNoView = 2, kNoAnimator = 4, kNoAgent = 8, kSamePlace = 16 };

} // namespace

void EnemyAI::describe(platform::Descriptor<EnemyAI>& d) {
    d.field("maxHealth", &EnemyAI::maxHealth, creature::checkMaxHealth)
        .field("timerChangePoint", &EnemyAI::timerChangePoint)
        .field("radius", &EnemyAI::radius)
        .field("healthImg", &EnemyAI::healthImg)
        .field("health", &EnemyAI::health)
        .property("curHealth", &EnemyAI::curHealth, &EnemyAI::setCurHealth)
        .property("isDeath", &EnemyAI::isDeath)
        .property("enemyDest", &EnemyAI::enemyDest)
        .method("UpdateHealth", &EnemyAI::UpdateHealth)
        .method("HideHp", &EnemyAI::HideHp);
}

std::string EnemyAI::loadError() { return creature::maxHealthLoadError(maxHealth); }

// Writing the property is enough to deal damage: the bar is refreshed, and a value of 0 or less
// kills the animal.
void EnemyAI::setCurHealth(float value) {
    _curHealth = value;
    UpdateHealth();
}

void EnemyAI::start() {
    player = platform::Ref<platform::Transform>(creature::findPlayer());
    if (!player) m_warnings.once(kNoPlayer, *this, "EnemyAI finds no player (no BackpackSystem); it only wanders");
    // An animal built in code without a health would die here for nothing; it waits for its first hit instead.
    if (const std::string problem = creature::checkMaxHealth(maxHealth); !problem.empty())
        platform::log::error(gameObject().path() + ": EnemyAI maxHealth " + problem);
    else
        setCurHealth(maxHealth);
    // Setting the health above has just shown the bar, so it is hidden again until the first hit.
    HideHp();
    agent = platform::Ref<platform::navigation::NavMeshAgent>(
        gameObject().getComponent<platform::navigation::NavMeshAgent>());
    anim = platform::Ref<platform::render::Animator>(gameObject().getComponent<platform::render::Animator>());
    if (!agent) m_warnings.once(kNoAgent, *this, "EnemyAI has no NavMeshAgent; it stands still");
    if (!anim) m_warnings.once(kNoAnimator, *this, "EnemyAI has no Animator; it moves without animation");
    // Without this the first speed would be measured from a position the animal was never at.
    oldPos = transform().position();
    isReady = true;
}

void EnemyAI::update() {
    if (m_isDeath) return;
    CheckAnimation();
    AgressiveBehavior();
}

void EnemyAI::CheckAnimation() {
    const float dt = engine().deltaTime();
    const Vec3 position = transform().position();
    // A frame without time says nothing about speed: the walk stays as it was.
    if (dt > 0) {
        // Speed comes from the distance really covered, whatever moved the animal: 0.1 units in
        // 0.02 s is 5 units per second. The animator is told only when the state flips.
        if (glm::length(oldPos - position) / dt > kWalkSpeed) {
            if (!isRun) {
                isRun = true;
                AnimStart();
            }
        } else if (isRun) {
            isRun = false;
            AnimStop();
        }
    }
    oldPos = position;
}

void EnemyAI::AgressiveBehavior() {
    const PlayerVitals* vitals = PlayerVitals::Instance();
    const bool onLand = vitals && !vitals->inWater;
    // A player in the water, or one without vitals, is not hunted, and the animal goes back to
    // wandering.
    if (player && onLand && glm::distance(transform().position(), player->position()) <= kChaseRadius) {
        Chase();
        if (healthImg && !creature::faceView(*healthImg, *player))
            m_warnings.once(kNoView, *this, "the player has no view child for the health bar to face");
    } else if (timer <= 0) {
        Patrol();
        // Reset even when Patrol found no ground, so a miss is tried again after the full
        // interval. The timer stands still during a chase.
        timer = timerChangePoint;
    } else {
        timer -= engine().deltaTime();
    }
}

void EnemyAI::Chase() {
    const Vec3 target = player->position();
    if (agent) agent->SetDestination(target);
    // The frame time serves as the turn factor: at 0.02 s the animal closes 2% of the remaining
    // angle, so the turn slows as it nears the player.
    if (!creature::turnTowards(transform(), target - transform().position(), engine().deltaTime()))
        m_warnings.once(kSamePlace, *this, "EnemyAI stands exactly where the player is; it keeps its heading");
    setWalkBool("isWalk", true);
    if (glm::distance(transform().position(), target) <= kStrikeRange) {
        setWalkBool("isWalkAttack", false);
        if (isReady) startRoutine(Attack());
    } else {
        // Out of reach it runs; CreatureMotion doubles the leg rate for this parameter.
        setWalkBool("isWalkAttack", true);
    }
}

void EnemyAI::Patrol() {
    // The ray drops from above a random spot to find the ground there, and a miss keeps the old
    // destination.
    const auto hit = platform::physics::raycast(engine(), RandomPos(), -platform::kUp, kProbeLength);
    if (!hit) return;
    m_enemyDest = hit->point;
    if (agent) agent->SetDestination(m_enemyDest);
}

Vec3 EnemyAI::RandomPos() {
    auto& random = engine().random();
    // Both offsets are drawn separately, so the area is a square: a radius of 10 covers 20 by 20
    // units around the animal's present position.
    const float a = random.range(-radius, radius);
    const float b = random.range(-radius, radius);
    return transform().position() + Vec3(a, kProbeHeight, b);
}

void EnemyAI::setWalkBool(const char* name, bool value) {
    if (anim) anim->setBool(name, value);
}

void EnemyAI::AnimStart() { setWalkBool("isWalk", true); }

void EnemyAI::AnimStop() { setWalkBool("isWalk", false); }

platform::Routine EnemyAI::Attack() {
    isReady = false;
    if (anim) anim->setTrigger("Attack");
    // Damage lands as the strike starts, without waiting for the animation.
    if (PlayerVitals* vitals = PlayerVitals::Instance()) vitals->TakeDamage();
    co_await platform::wait(kStrikeInterval);
    isReady = true;
}

void EnemyAI::UpdateHealth() {
    // Hits on a dead animal end here, so the reward is given once and removal is scheduled once.
    if (m_isDeath) return;
    if (_curHealth <= 0) {
        creature::giveKillReward();
        m_isDeath = true;
        // With the collider off, the body no longer takes part in collisions while it waits for
        // removal.
        if (auto* collider = gameObject().getComponent<platform::physics::Collider>()) collider->setEnabled(false);
        if (agent) agent->Stop();
        if (anim) anim->setTrigger("Death");
        engine().destroy(gameObject(), kRemoveSeconds);
    }
    if (healthImg) healthImg->gameObject().setActive(true);
    // Drops the hide still pending from an earlier hit, so the bar's time counts from the latest
    // one. A killing hit reaches this too and shows the emptied bar.
    cancelInvoke("HideHp");
    if (health) health->setFillAmount(creature::healthFraction(_curHealth, maxHealth));
    invoke("HideHp", kBarSeconds);
}

void EnemyAI::HideHp() {
    if (healthImg) healthImg->gameObject().setActive(false);
}

} // namespace game
