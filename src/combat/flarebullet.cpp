#include "combat/flarebullet.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A flare timer is added to and waited on: scene files and scripts give a finite, non-negative one.
std::string checkTimer(float seconds) {
    return std::isfinite(seconds) && seconds >= 0 ? std::string() : "expected a finite, non-negative number of seconds";
}

} // namespace

void flarebullet::describe(platform::Descriptor<flarebullet>& d) {
    d.field("flareTimer", &flarebullet::flareTimer, checkTimer)
        .field("flareBurningSound", &flarebullet::flareBurningSound)
        .property("burning", &flarebullet::burning);
}

void flarebullet::start() {
    source = platform::Ref<platform::audio::AudioSource>(gameObject().getComponent<platform::audio::AudioSource>());
    startRoutine(flareLightoff());
    if (source) source->PlayOneShot(flareBurningSound);
    flarelight = platform::Ref<platform::render::Light>(gameObject().getComponent<platform::render::Light>());
    flaresound = source;
    engine().destroy(gameObject(), flareTimer + 1);
}

platform::Routine flarebullet::flareLightoff() {
    myCoroutine = true;
    co_await platform::wait(flareTimer);
    myCoroutine = false;
}

void flarebullet::update() {
    if (myCoroutine) {
        if (flarelight) flarelight->intensity = engine().random().range(kMinIntensity, kMaxIntensity);
        return;
    }
    // Each fading frame keeps 1 - 2.4 dt of what is left; a long frame takes it all at once, never past 0.
    const float t = std::clamp(engine().deltaTime() * smooth, 0.0f, 1.0f);
    if (flarelight) {
        flarelight->intensity = std::lerp(flarelight->intensity, 0.0f, t);
        flarelight->range = std::lerp(flarelight->range, 0.0f, t);
    }
    if (flaresound) flaresound->volume = std::lerp(flaresound->volume, 0.0f, t);
}

} // namespace game
