#pragma once
// Sounds made from their names, so the game runs with no sound files.
//
//   "sounds/tone-440-0.2"       a 440 Hz sine for 0.2 s
//   "sounds/sweep-300-600-0.15" a sine gliding from 300 Hz to 600 Hz over 0.15 s
//   "sounds/noise-0.5"          white noise for 0.5 s
// and the game's named sounds ("sounds/splash", "sounds/hit1", ...; see kNamedSounds in the .cpp),
// each a mix of such layers. The "sounds/" prefix may be left out. Noise is drawn from a
// generator seeded by the name, so a name always gives the same samples.

#include "platform/audio/audio_clip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::audio {

/// One generated layer of a sound.
struct ToneLayer {
    enum class Kind { Sine, Noise };
    Kind kind = Kind::Sine;
    float startHz = 440;  ///< sine frequency at the start
    float endHz = 440;    ///< sine frequency at the end (a glide when it differs)
    float seconds = 0.2f; ///< [Units: s]
    float amplitude = 0.5f;
    float decay = 0;     ///< exponential fade per second; 0 keeps a flat level
    float smoothing = 0; ///< noise only: 0 is white, towards 1 ever darker [Limit: 0..0.99]
};

inline constexpr int kGeneratedSampleRate = 44100;

/// Mixes layers into a mono float clip (the longest layer sets the length); `seed` feeds the noise.
std::shared_ptr<AudioClip> synthesize(std::string name, const std::vector<ToneLayer>& layers, uint64_t seed);

/// The clip a name describes, or nullptr with `error` set.
std::shared_ptr<const AudioClip> generateClip(std::string_view name, std::string& error);

/// The named sounds the generator knows (without the "sounds/" prefix).
std::vector<std::string> namedSounds();

} // namespace platform::audio
