/*
 * Animates button scales, plays a click sound and draws a hint bar. ButtonScaling computes its
 * scale afresh in each update, while ButtonShowTween hands the growth to TweenSystem when enabled
 * and withdraws it when disabled. Both write the object's local scale, so on one object they would
 * overwrite each other.
 */
#include "presentation/interface_effects.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/overlay.h"

#include <cmath>

namespace game {

using platform::Vec3;

void ButtonScaling::describe(platform::Descriptor<ButtonScaling>& d) {
    d.field("maxSize", &ButtonScaling::maxSize)
        .field("speed", &ButtonScaling::speed)
        .field("timer", &ButtonScaling::timer);
}

void ButtonScaling::update() {
    // Taken from the engine's clock, so a timer value set in the scene has no effect. With maxSize
    // 0.1 the scale runs between 0.9 and 1.1.
    timer = engine().time() * speed;
    transform().setLocalScale(Vec3(1) + Vec3(maxSize) * std::sin(timer));
}

void ButtonShowTween::describe(platform::Descriptor<ButtonShowTween>& d) {
    d.field("delay", &ButtonShowTween::delay).field("order", &ButtonShowTween::order);
}

void ButtonShowTween::onEnable() {
    // Set at once so that the button stays hidden during its delay: order 2 at 0.075 s waits 0.15
    // s.
    transform().setLocalScale(Vec3(0));
    engine().system<platform::tween::TweenSystem>().scale(
        gameObject(), Vec3(1), kDuration, delay * static_cast<float>(order), platform::tween::Ease::ElasticOut);
}

void ButtonShowTween::onDisable() {
    // Cancelled before the scale is zeroed, so that a tween still running does not grow the button
    // again.
    engine().system<platform::tween::TweenSystem>().cancel(gameObject());
    transform().setLocalScale(Vec3(0));
}

void PlayButtonSound::describe(platform::Descriptor<PlayButtonSound>& d) {
    d.field("btnSource", &PlayButtonSound::btnSource)
        .field("clip", &PlayButtonSound::clip)
        .method("PlaySound", &PlayButtonSound::PlaySound);
}

void PlayButtonSound::PlaySound() {
    if (btnSource) btnSource->PlayOneShot(clip);
}

void GUIUtils::onInterface() {
    auto& overlay = engine().system<platform::ui::Overlay>();
    const auto width = static_cast<float>(engine().screenWidth());
    overlay.beginGroup({0, static_cast<float>(engine().screenHeight()) - kHeight, width, kHeight});
    overlay.box({0, 0, width, kHeight});
    overlay.label({10, 10, width, 50}, "INFO: Moving the Character with keyboard arrows.");
    overlay.endGroup();
}

} // namespace game
