#include "platform/audio/register_types.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_generator.h"
#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

namespace platform::audio {

void registerTypes() {
    TypeRegistry::global().add<AudioSource>("AudioSource");
    // Set once, so a loader the application put in its place is not overwritten by a later call.
    static const bool loaderSet = [] {
        AssetLibrary::global().setLoader<AudioClip>(generateClip);
        return true;
    }();
    (void)loaderSet;
}

} // namespace platform::audio
