#pragma once
// Registers the audio folder's component types and the loader of generated sounds.

namespace platform::audio {

/// Registers the audio source and makes "sounds/<name>" load generated clips. Safe to call more than once.
void registerTypes();

} // namespace platform::audio
