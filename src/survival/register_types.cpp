/*
 * Adds the survival components to the type registry inside a run-once guard, engine types first,
 * and installs the bubble picture in the same pass.
 */
#include "survival/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/register_types.h"
#include "survival/bubble_picture.h"
#include "survival/bubble_system.h"
#include "survival/player_vitals.h"
#include "survival/water_system.h"

namespace game {

void registerSurvivalTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        r.add<PlayerVitals>();
        r.add<WaterSystem>();
        r.add<BubbleSystem>();
        r.add<Bubble>();
        installBubblePicture();
    });
}

} // namespace game
