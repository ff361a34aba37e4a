/*
 * Drives a shark that patrols, chases and bites the player, and dies when its health runs out. The
 * work is split by clock: update only decides, on every tenth frame, whether to chase, and
 * fixedUpdate moves the shark according to that flag. Health takes a separate path: setCurHealth
 * stores the value and UpdateHealth handles both death and the bar. Once m_isDeath is set, update,
 * fixedUpdate and UpdateHealth all return at once.
 */
#include "combat/shark_ai.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render/animator.h"
#include "platform/ui/graphic.h"
#include "survival/player_vitals.h"

namespace game {

using platform::Vec3;

namespace {

// Each warning has its own bit, so the values must stay distinct powers of two.
enum Warning : uint32_t { kNoPlayer = 1, kNoView = 2, kNoAnimator = 4, kNoCorpse = 8, kSamePlace = 16 };

} // namespace

void SharkAI::describe(platform::Descriptor<SharkAI>& d) {
    d.field("speed", &SharkAI::speed)
        .field("healthImg", &SharkAI::healthImg)
        .field("health", &SharkAI::health)
        .field("anim", &SharkAI::anim)
        .field("dieSharkPref", &SharkAI::dieSharkPref)
        .field("maxHealth", &SharkAI::maxHealth, creature::checkMaxHealth)
        .property("curHealth", &SharkAI::curHealth, &SharkAI::setCurHealth)
        .property("isChasing", &SharkAI::isChasing)
        .property("isDeath", &SharkAI::isDeath)
        .property("randomPos", &SharkAI::randomPos)
        .method("UpdateHealth", &SharkAI::UpdateHealth)
        .method("Hide", &SharkAI::Hide);
}

std::string SharkAI::loadError() { return creature::maxHealthLoadError(maxHealth); }

void SharkAI::setCurHealth(float value) {
    _curHealth = value;
    UpdateHealth();
}

void SharkAI::start() {
    if (healthImg) healthImg->gameObject().setActive(false);
    // Starts false, so the shark cannot bite before this point; afterwards Attack alone switches
    // it.
    isReady = true;
    // A shark built in code without a health would die here for nothing; it waits for its first hit instead.
    if (const std::string problem = creature::checkMaxHealth(maxHealth); !problem.empty())
        platform::log::error(gameObject().path() + ": SharkAI maxHealth " + problem);
    else
        setCurHealth(maxHealth);
    player = platform::Ref<platform::Transform>(creature::findPlayer());
    if (!player) m_warnings.once(kNoPlayer, *this, "SharkAI finds no player (no BackpackSystem); it only patrols");
}

void SharkAI::update() {
    // Between decisions the last m_isChasing stands, so a change in the player's position or
    // diving can take up to ten frames to show.
    if (m_isDeath || engine().frameCount() % kDecisionCadence != 0) return;
    const PlayerVitals* vitals = PlayerVitals::Instance();
    if (player && vitals && vitals->inWater &&
        glm::distance(transform().position(), player->position()) < kChaseRadius) {
        if (healthImg && !creature::faceView(*healthImg, *player))
            m_warnings.once(kNoView, *this, "the player has no view child for the health bar to face");
        m_isChasing = true;
    } else {
        m_isChasing = false;
    }
}

void SharkAI::fixedUpdate() {
    if (m_isDeath) return;
    if (m_isChasing) {
        Chase();
    } else if (timer <= 0) {
        // The timer begins at 0, so the first patrol step draws a point. That step only draws;
        // swimming starts with the next one. A chase leaves the timer alone, and the patrol
        // resumes with whatever time was left.
        ChangePoint();
        timer = kPatrolInterval;
    } else {
        LookTarget();
        const float dt = engine().fixedDeltaTime();
        timer -= dt;
        swimForward(dt);
    }
}

void SharkAI::ChangePoint() {
    auto& random = engine().random();
    const float x = random.range(kAreaMinX, kAreaMaxX);
    const float z = random.range(kAreaMinZ, kAreaMaxZ);
    // The probe starts at height -5 and reaches down to -55. On a miss the old point is kept, and
    // the caller still restarts the interval, so the next draw comes 10 s later.
    const auto hit = platform::physics::raycast(engine(), Vec3(x, kProbeHeight, z), -platform::kUp, kProbeLength);
    if (!hit) return;
    // Integer arguments give whole heights from 2 to 9; ground at -30 with a draw of 9 puts the
    // point at -21.
    const int above = random.range(kMinAboveGround, kMaxAboveGround);
    m_randomPos = hit->point + Vec3(0, static_cast<float>(above), 0);
}

void SharkAI::turn(Vec3 direction) {
    if (!creature::turnTowards(transform(), direction, engine().fixedDeltaTime()))
        m_warnings.once(kSamePlace, *this, "SharkAI is exactly where it heads; it keeps its heading");
}

void SharkAI::swimForward(float dt) {
    platform::Transform& self = transform();
    self.setPosition(self.position() + self.forward() * speed * dt);
}

void SharkAI::LookTarget() { turn(m_randomPos - transform().position()); }

void SharkAI::LookAt(const platform::Transform& tr) { turn(tr.position() - transform().position()); }

void SharkAI::Chase() {
    // The decision to chase may be several frames old, so the player is checked again here.
    if (!player) return;
    LookAt(*player);
    // Beyond 2 units the shark closes in; at 2 or less it stops swimming, keeps turning to the
    // player and bites when ready.
    if (glm::distance(transform().position(), player->position()) > kBiteRange) {
        swimForward(engine().fixedDeltaTime());
    } else if (isReady) {
        startRoutine(Attack());
    }
}

platform::Routine SharkAI::Attack() {
    // Cleared before the wait because Chase runs every fixed step and would otherwise start
    // another bite on each of them.
    isReady = false;
    if (anim)
        anim->setTrigger("Attack");
    else
        m_warnings.once(kNoAnimator, *this, "SharkAI has no animator to show its bite");
    if (PlayerVitals* vitals = PlayerVitals::Instance()) vitals->TakeDamage();
    co_await platform::wait(kBiteInterval);
    isReady = true;
}

void SharkAI::UpdateHealth() {
    if (m_isDeath) return;
    if (_curHealth <= 0) {
        // Set before the corpse, the reward and the destruction, so that a further health write
        // cannot run the death a second time.
        m_isDeath = true;
        platform::Engine& e = engine();
        if (dieSharkPref) {
            if (platform::GameObject* corpse =
                    e.instantiate(*dieSharkPref, transform().position(), transform().rotation()))
                e.destroy(*corpse, kCorpseSeconds);
        } else {
            m_warnings.once(kNoCorpse, *this, "SharkAI has no dead-shark template");
        }
        creature::giveKillReward();
        e.destroy(gameObject());
    }
    // Drops the pending hide so the newest change gets its full time: changes at 0 s and 1 s hide
    // the bar at 2.5 s, not at 1.5 s.
    cancelInvoke("Hide");
    if (healthImg) healthImg->gameObject().setActive(true);
    if (health) health->setFillAmount(creature::healthFraction(_curHealth, maxHealth));
    invoke("Hide", kBarSeconds);
}

void SharkAI::Hide() {
    if (healthImg) healthImg->gameObject().setActive(false);
}

} // namespace game
