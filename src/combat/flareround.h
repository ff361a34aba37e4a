#pragma once
// flareround: a flare round lying about, with the sound of picking it up; firing consumes none.

#include "platform/audio/audio_clip.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"

namespace game {

/// Holds the pick-up sound of a flare round; it has no behaviour of its own.
class flareround final : public platform::Component {
public:
    static void describe(platform::Descriptor<flareround>& d);

    platform::Asset<platform::audio::AudioClip> pickupSound;
};

} // namespace game
