#include "platform/audio/register_types.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_generator.h"
#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace platform::audio {

void registerTypes() {
    // Once, so a clip loader the application put in place of this one is not overwritten later.
    registerOnce([](TypeRegistry& r) {
        r.add<AudioSource>();
        AssetLibrary::global().setLoader<AudioClip>(generateClip);
    });
}

} // namespace platform::audio
