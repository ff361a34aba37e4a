#pragma once
// flarebullet: a fired flare's flickering light and burning sound, their fade after 9 s, and its removal at 10 s.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace platform::audio {
class AudioSource;
}
namespace platform::render {
class Light;
}

namespace game {

/// On the flare template (tagged "FlareBullet", with a rigid body, collider, light and audio source):
/// burns for `flareTimer` seconds with a flickering light, then fades its light and sound, and is
/// destroyed `flareTimer` + 1 seconds after it was fired.
class flarebullet final : public platform::Component {
public:
    static void describe(platform::Descriptor<flarebullet>& d);

    static constexpr float kMinIntensity = 0.5f, kMaxIntensity = 1;

    /// Burning time. [Units: s]
    float flareTimer = 9;
    platform::Asset<platform::audio::AudioClip> flareBurningSound;

    /// Marks the burning time: true for `flareTimer` seconds.
    platform::Routine flareLightoff();

    bool burning() const { return myCoroutine; }

    void start() override;
    void update() override;

private:
    platform::Ref<platform::render::Light> flarelight;
    platform::Ref<platform::audio::AudioSource> flaresound;
    bool myCoroutine = false;
    /// Fade rate after burning. [Units: per s]
    float smooth = 2.4f;
    platform::Ref<platform::audio::AudioSource> source;
};

} // namespace game
