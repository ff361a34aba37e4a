#include "survival/register_types.h"

#include "platform/audio/register_types.h"
#include "platform/core/type_registry.h"
#include "platform/physics/register_types.h"
#include "platform/render/register_types.h"
#include "platform/ui/register_types.h"
#include "survival/bubble_picture.h"
#include "survival/bubble_system.h"
#include "survival/player_vitals.h"
#include "survival/water_system.h"

namespace game {

void registerSurvivalTypes() {
    static const bool done = [] {
        platform::physics::registerTypes();
        platform::ui::registerTypes();
        platform::audio::registerTypes();
        platform::render::registerTypes();
        auto& r = platform::TypeRegistry::global();
        r.add<PlayerVitals>("PlayerVitals");
        r.add<WaterSystem>("WaterSystem");
        r.add<BubbleSystem>("BubbleSystem");
        r.add<Bubble>("Bubble");
        installBubblePicture();
        return true;
    }();
    (void)done;
}

} // namespace game
