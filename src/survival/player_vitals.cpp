/*
 * Runs the player's health, hunger and oxygen, with the interface bars themselves as the stored
 * state: each step reads a bar's fill, changes it and writes it back. Every frame hunger falls,
 * oxygen falls or returns with the player's height, and health drains while either of the two is
 * empty. The oxygen step also switches fog, bubbles, sound and particles when the player crosses
 * the diving depth. Damage comes in from outside through TakeDamage, and death is noticed by the
 * health step.
 */
#include "survival/player_vitals.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/ui/graphic.h"

#include <cmath>
#include <string>

namespace game {

using platform::GameObject;
using platform::Ref;
using platform::ui::Image;

namespace {

constexpr float kRefillPanelLevel = 0.8f;
constexpr float kDivingFogEnd = 30;
constexpr float kSurfaceFogEnd = 500;

// A bar that is not set reads as 0, the same as an empty one.
float fillOf(const Ref<Image>& bar) { return bar ? bar->fillAmount() : 0.0f; }

void setFill(const Ref<Image>& bar, float value) {
    if (bar) bar->setFillAmount(value);
}

// A refill panel is shown exactly while its bar is at 0.8 or below.
void showWhileLow(const Ref<GameObject>& panel, float value) {
    if (!panel) return;
    // The activeSelf tests mean setActive is called only when the state changes. A fill of 0.81
    // hides the panel; 0.8 itself shows it.
    if (value > kRefillPanelLevel && panel->activeSelf())
        panel->setActive(false);
    else if (value <= kRefillPanelLevel && !panel->activeSelf())
        panel->setActive(true);
}

// A fall rate is divided by: scene files and scripts may only set a positive, finite number of seconds.
bool isRate(float seconds) { return std::isfinite(seconds) && seconds > 0; }

std::string checkRate(float seconds) {
    return isRate(seconds) ? std::string()
                           : "expected a positive number of seconds, got " + platform::floatToJson(seconds).dump() +
                                 " (a rate divides by it)";
}

} // namespace

void PlayerVitals::describe(platform::Descriptor<PlayerVitals>& d) {
    d.field("healthSlider", &PlayerVitals::healthSlider)
        .field("maxHealth", &PlayerVitals::maxHealth)
        .field("healthFallRate", &PlayerVitals::healthFallRate, checkRate)
        .field("oxygenSlider", &PlayerVitals::oxygenSlider)
        .field("maxOxy", &PlayerVitals::maxOxy)
        .field("oxyFallRate", &PlayerVitals::oxyFallRate, checkRate)
        .field("oxyRew", &PlayerVitals::oxyRew)
        .field("healthRew", &PlayerVitals::healthRew)
        .field("hungerRew", &PlayerVitals::hungerRew)
        .field("hungerSlider", &PlayerVitals::hungerSlider)
        .field("maxHunger", &PlayerVitals::maxHunger)
        .field("hungerFallRate", &PlayerVitals::hungerFallRate, checkRate)
        .field("deathPanel", &PlayerVitals::deathPanel)
        .field("inWater", &PlayerVitals::inWater)
        .field("bubbles", &PlayerVitals::bubbles)
        .field("player", &PlayerVitals::player)
        .field("isInWater", &PlayerVitals::isInWater)
        .field("sourceUnderwater", &PlayerVitals::sourceUnderwater)
        .field("hitSource", &PlayerVitals::hitSource)
        .field("particle", &PlayerVitals::particle)
        .field("hitClip", &PlayerVitals::hitClip)
        .field("redscreenP", &PlayerVitals::redscreenP)
        .method("TakeDamage", &PlayerVitals::TakeDamage)
        .method("CharacterDeath", &PlayerVitals::CharacterDeath);
}

float PlayerVitals::health() const { return fillOf(healthSlider); }
float PlayerVitals::hunger() const { return fillOf(hungerSlider); }
float PlayerVitals::oxygen() const { return fillOf(oxygenSlider); }

void PlayerVitals::awake() {
    instance = this;
    // Scene files cannot give a non-positive rate; a component built in code may still lack one.
    const std::string where = "PlayerVitals on '" + gameObject().path() + "': ";
    for (const auto& [name, rate] :
         {std::pair{"healthFallRate", healthFallRate}, std::pair{"hungerFallRate", hungerFallRate},
          std::pair{"oxyFallRate", oxyFallRate}})
        if (!isRate(rate))
            platform::log::error(where + name + " is not a positive number of seconds; that bar stays put");
    std::string missing;
    // Names are collected so that one log line lists all the gaps. Logging is the only effect: the
    // component keeps running, and the steps below test each reference before using it.
    auto need = [&missing](bool present, const char* name) {
        if (!present) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    need(bool(healthSlider), "healthSlider");
    need(bool(hungerSlider), "hungerSlider");
    need(bool(oxygenSlider), "oxygenSlider");
    need(bool(player), "player");
    need(bool(deathPanel), "deathPanel");
    need(bool(redscreenP), "redscreenP");
    need(bool(hitSource), "hitSource");
    need(bool(sourceUnderwater), "sourceUnderwater");
    need(bool(bubbles), "bubbles");
    need(bool(particle), "particle");
    need(healthRew && hungerRew && oxyRew, "a refill panel");
    // TakeDamage picks between the first two clips.
    need(hitClip.size() >= 2, "hitClip (two clips)");
    if (!missing.empty()) platform::log::error(where + "missing " + missing);
}

void PlayerVitals::start() {
    splashSource = Ref<platform::audio::AudioSource>(gameObject().getComponent<platform::audio::AudioSource>());
    // Health and hunger start at their maximum; the oxygen bar keeps the fill it already has.
    setFill(healthSlider, static_cast<float>(maxHealth));
    setFill(hungerSlider, static_cast<float>(maxHunger));
}

void PlayerVitals::update() {
    // Health goes first, so a bar that reaches 0 in this frame starts to cost health in the next.
    HealthControl();
    HungerControl();
    OxygenControl();
}

void PlayerVitals::onDestroy() {
    // Leaves the reference alone when another component has since replaced this one.
    if (instance.get() == this) instance.reset();
}

void PlayerVitals::HealthControl() {
    const float dt = engine().deltaTime();
    // Brings a fill above the maximum back to it before the drains are taken off.
    if (health() >= static_cast<float>(maxHealth)) setFill(healthSlider, static_cast<float>(maxHealth));
    // Hunger and oxygen are last frame's values: their own steps run after this one.
    if (hunger() <= 0 && isRate(healthFallRate)) setFill(healthSlider, health() - dt / healthFallRate);
    // Separate from the hunger drain, so a player who is both starving and out of air loses health
    // at the sum of the two rates.
    if (oxygen() <= 0) setFill(healthSlider, health() - dt / kDrowningSeconds);
    showWhileLow(healthRew, health());
    // Runs on each frame that health is at 0 or below, so the death panel is switched on again if
    // something else hides it meanwhile.
    if (health() <= 0) CharacterDeath();
}

void PlayerVitals::HungerControl() {
    // The rate is the time in seconds to lose a whole bar: at 100, a frame of 0.02 s takes off
    // 0.0002.
    if (isRate(hungerFallRate)) setFill(hungerSlider, hunger() - engine().deltaTime() / hungerFallRate);
    showWhileLow(hungerRew, hunger());
}

// This is the world height, so deeper means smaller. Without a player it reads 0.
float PlayerVitals::depth() const { return player ? player->transform().position().y : 0.0f; }

void PlayerVitals::OxygenControl() {
    const float dt = engine().deltaTime();
    // The splash plays once per dive: isInWater blocks it until the player has risen above
    // kSurfaceDepth.
    if (!isInWater && depth() < kSplashDepth) {
        if (splashSource) splashSource->Play();
        isInWater = true;
    }
    if (isInWater && depth() > kSurfaceDepth) isInWater = false;

    auto& renderSettings = engine().system<platform::render::RenderSettings>();
    if (depth() < kDivingDepth) {
        // The flag marks the crossing, so fog, bubbles, sound and particles are switched once on
        // the way down and not every frame. It is separate from isInWater, which follows the
        // splash depths.
        if (!inWater) {
            renderSettings.fogEndDistance = kDivingFogEnd;
            inWater = true;
            if (bubbles && !bubbles->activeSelf()) bubbles->setActive(true);
            if (sourceUnderwater) sourceUnderwater->Play();
            if (particle) particle->rendererEnabled = false;
        }
        if (isRate(oxyFallRate)) setFill(oxygenSlider, oxygen() - dt / oxyFallRate);
        // Holds the bar at 0, so that refilling starts from there and not from below it.
        if (oxygen() <= 0) setFill(oxygenSlider, 0);
    } else {
        // Mirrors the entry block; an effect added to one needs its counterpart in the other, or
        // it stays on after surfacing.
        if (inWater) {
            if (particle) particle->rendererEnabled = true;
            renderSettings.fogEndDistance = kSurfaceFogEnd;
            inWater = false;
            if (bubbles && bubbles->activeSelf()) bubbles->setActive(false);
            if (sourceUnderwater) sourceUnderwater->Stop();
        }
        // Air returns at the rate it is lost: with oxyFallRate at 20, five seconds under water use
        // 0.25 and five seconds above give it back.
        if (oxygen() < 1 && isRate(oxyFallRate)) setFill(oxygenSlider, oxygen() + dt / oxyFallRate);
    }
    showWhileLow(oxyRew, oxygen());
}

void PlayerVitals::TakeDamage() {
    auto& random = engine().random();
    const int clip = random.range(0, 2);
    // The size test covers a list with fewer than two clips: the hit is then silent if the draw
    // has no clip, but still costs health.
    if (hitSource && static_cast<size_t>(clip) < hitClip.size())
        hitSource->PlayOneShot(hitClip[static_cast<size_t>(clip)]);
    // A hit costs between 0.05 and 0.1 of the bar, so 0.5 falls to between 0.4 and 0.45. A fatal
    // hit is acted on by the next HealthControl, not here.
    setFill(healthSlider, health() - random.range(0.05f, 0.1f));
    startRoutine(RedScreen());
}

void PlayerVitals::CharacterDeath() {
    if (deathPanel) deathPanel->setActive(true);
}

void PlayerVitals::setRedAlpha(float alpha) {
    if (redscreenP) redscreenP->color = platform::Color{1, 0, 0, alpha};
}

platform::Routine PlayerVitals::RedScreen() {
    // The flash begins 0.35 s after the hit; as a routine it lets the game run on during its
    // waits.
    co_await platform::wait(0.35f);
    // Single-precision sums on purpose: five passes in (0 to 0.4) and five out (0.4 to about 0).
    for (float i = 0; i <= 0.4f; i += 0.1f) {
        setRedAlpha(i);
        co_await platform::wait(0.01f);
    }
    for (float f = 0.4f; f >= 0; f -= 0.1f) {
        setRedAlpha(f);
        co_await platform::wait(0.01f);
    }
    // The last pass of the fade stops at about 0, so the exact 0 is set here to leave no trace of
    // red.
    setRedAlpha(0);
}

} // namespace game
