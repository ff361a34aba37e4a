/*
 * Runs scale tweens on game objects. scale() checks its input and appends a Tween; lateStep() adds
 * time to it, waits out the delay, builds the curve from the object's scale at that moment and
 * writes the eased scale. An empty target marks a tween as over, and the sweep ending lateStep()
 * erases it.
 */
#include "platform/tween/tween_system.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/tween/easing_dispatch.h"

#include <algorithm>
#include <cmath>

namespace platform::tween {

namespace {

// std::function hides the easing's type, so tweens with different easings can share one field
// type.
std::function<Vec3(float)> makeCurve(Vec3 from, Vec3 to, Ease ease) {
    return detail::withEasing(ease, [from, to](auto easing) -> std::function<Vec3(float)> {
        // Seeking by a fraction keeps the curve exact; the tween's own duration is only a scale.
        auto t = tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(1000u).via(easing);
        // Mutable because seek moves the captured tween's own position.
        return [t](float fraction) mutable {
            const auto v = t.seek(fraction, true);
            return Vec3(v[0], v[1], v[2]);
        };
    });
}

bool finite(float v) { return std::isfinite(v); }

} // namespace

TweenId TweenSystem::scale(GameObject& object, Vec3 to, float duration, float delay, Ease ease) {
    if (!finite(duration) || !finite(delay) || !finite(to.x) || !finite(to.y) || !finite(to.z)) {
        log::warning("A scale tween on '" + object.path() + "' was given a value that is not a number; ignored.");
        // Ids start at 1, so 0 cannot name a live tween.
        return 0;
    }
    Tween t;
    t.id = m_nextId++;
    t.target = Ref<GameObject>(object);
    t.to = to;
    // A negative duration becomes 0, which jumps to the target scale once the delay is over.
    t.duration = std::max(duration, 0.0f);
    t.delay = std::max(delay, 0.0f);
    t.ease = ease;
    t.createdFrame = engine().frameCount();
    m_tweens.push_back(std::move(t));
    return m_tweens.back().id;
}

void TweenSystem::cancel(const GameObject& object) {
    std::erase_if(m_tweens, [&](const Tween& t) { return t.target.get() == &object; });
}

void TweenSystem::cancel(TweenId id) {
    std::erase_if(m_tweens, [&](const Tween& t) { return t.id == id; });
}

bool TweenSystem::isTweening(const GameObject& object) const {
    return std::any_of(m_tweens.begin(), m_tweens.end(), [&](const Tween& t) { return t.target.get() == &object; });
}

void TweenSystem::lateStep(float dt) {
    const int frame = engine().frameCount();
    // Indexing, not iterators: setting a scale runs no game code today, but the list must stay
    // valid if a tween is added while this runs.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        Tween& t = m_tweens[i];
        GameObject* object = t.target.get();
        if (!object) continue;
        if (t.createdFrame != frame) t.elapsed += static_cast<double>(dt);
        // With a delay of 0.5, a duration of 2 and 1.5 seconds elapsed, running is 1 and the
        // fraction below is 0.5.
        const double running = t.elapsed - static_cast<double>(t.delay);
        if (running < 0) continue;
        Transform& tr = object->transform();
        if (!t.started) {
            t.started = true;
            t.curve = makeCurve(tr.localScale(), t.to, t.ease);
        }
        // A zero duration is handled apart to avoid dividing by it.
        const float fraction =
            t.duration <= 0 ? 1.0f : static_cast<float>(std::min(1.0, running / static_cast<double>(t.duration)));
        // The last step writes `to` itself, so no rounding from the curve remains.
        tr.setLocalScale(fraction >= 1.0f ? t.to : t.curve(fraction));
        // Only marked here, since erasing inside the loop would shift the later tweens and skip
        // one.
        if (fraction >= 1.0f) t.target.reset();
    }
    // Finished tweens and tweens whose object is gone leave quietly.
    std::erase_if(m_tweens, [](const Tween& t) { return !t.target; });
}

} // namespace platform::tween
