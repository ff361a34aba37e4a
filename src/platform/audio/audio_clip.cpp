/*
 * Works out a clip's size, duration and single samples from whichever sample array its format
 * selects.
 */
#include "platform/audio/audio_clip.h"

namespace platform::audio {

size_t AudioClip::frames() const {
    if (channels <= 0) return 0;
    // An incomplete last frame is dropped: 7 stereo samples give 3 frames.
    const size_t samples = format == Format::Float32 ? f32.size() : s16.size();
    return samples / static_cast<size_t>(channels);
}

float AudioClip::length() const {
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(frames()) / sampleRate) : 0.0f;
}

float AudioClip::sample(size_t frame, int channel) const {
    if (channel < 0 || channel >= channels || frame >= frames()) return 0;
    const size_t i = frame * static_cast<size_t>(channels) + static_cast<size_t>(channel);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    return format == Format::Float32 ? f32[i] : static_cast<float>(s16[i]) / 32768.0f;
}

} // namespace platform::audio
