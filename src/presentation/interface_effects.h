#pragma once
// Interface effects: a pulsing button, a pop-in button, a button's click sound and a debug hint.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace platform::audio {
class AudioSource;
}

namespace game {

/// Pulses its object's scale by `maxSize` about 1 with the game time.
class ButtonScaling final : public platform::Component {
public:
    static void describe(platform::Descriptor<ButtonScaling>& d);
    float maxSize = 0.1f;
    float speed = 1; ///< [Units: radians per second]
    float timer = 0;

    void update() override;
};

/// Pops in when enabled: grows from nothing to full size over 1 s with the elastic curve, after
/// `delay` × `order` seconds; shrinks to nothing when disabled.
class ButtonShowTween final : public platform::Component {
public:
    static void describe(platform::Descriptor<ButtonShowTween>& d);
    static constexpr float kDuration = 1; ///< [Units: s]
    float delay = 0.075f;                 ///< [Units: s]
    int order = 0;

    void onEnable() override;
    void onDisable() override;
};

/// PlaySound, bound to buttons, plays `clip` once on `btnSource`.
class PlayButtonSound final : public platform::Component {
public:
    static void describe(platform::Descriptor<PlayButtonSound>& d);
    platform::Ref<platform::audio::AudioSource> btnSource;
    platform::Asset<platform::audio::AudioClip> clip;

    void PlaySound();
};

/// A debug hint across the bottom of the screen, drawn in the immediate-mode pass.
class GUIUtils final : public platform::Component {
public:
    static void describe(platform::Descriptor<GUIUtils>&) {}
    static constexpr float kHeight = 45; ///< [Units: pixels]

    void onInterface() override;
};

} // namespace game
