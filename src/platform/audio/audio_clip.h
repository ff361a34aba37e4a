#pragma once
// AudioClip: a sound held in memory as PCM samples.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

struct AudioClip {
    enum class Format { Float32, Int16 };

    std::string name;
    int sampleRate = 44100; ///< [Units: frames per s]
    int channels = 1;
    Format format = Format::Float32;
    std::vector<float> f32;   ///< interleaved samples in -1..1, when Float32
    std::vector<int16_t> s16; ///< interleaved samples, when Int16

    /// Sample frames (one sample per channel each).
    size_t frames() const;
    /// [Units: s]
    float length() const;
    /// One sample in -1..1.
    float sample(size_t frame, int channel) const;
};

} // namespace platform::audio
