/*
 * Adds the presentation components to the type registry, once however often it is called.
 */
#include "presentation/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/register_types.h"
#include "presentation/ambient_props.h"
#include "presentation/draw_terrain.h"
#include "presentation/interface_effects.h"
#include "presentation/torchelight.h"
#include "presentation/touch_pad.h"

namespace game {

void registerPresentationTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        // Called here so that registering the presentation types also brings in the platform's; a
        // caller need not do that first. New components of this folder join the list below.
        platform::registerTypes();
        r.add<TouchPad>();
        r.add<DrawTerrain>();
        r.add<UpAndDown>();
        r.add<LightLook>();
        r.add<MoveToPlayer>();
        r.add<MoveCamera>();
        r.add<CullDist>();
        r.add<Torchelight>();
        r.add<ButtonScaling>();
        r.add<ButtonShowTween>();
        r.add<PlayButtonSound>();
        r.add<GUIUtils>();
    });
}

} // namespace game
