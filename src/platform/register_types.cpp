#include "platform/register_types.h"

#include "platform/audio/register_types.h"
#include "platform/navigation/register_types.h"
#include "platform/physics/register_types.h"
#include "platform/render/register_types.h"
#include "platform/ui/register_types.h"

namespace platform {

void registerTypes() {
    // Each folder registers once; the folders with no scene types (input, prefs, tween, services) have none.
    physics::registerTypes();
    navigation::registerTypes();
    ui::registerTypes();
    audio::registerTypes();
    render::registerTypes();
}

} // namespace platform
