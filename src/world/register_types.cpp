/*
 * Fills the type registry for the world cycle inside a run-once guard; engine types go in first,
 * and the dial's sprite recipe is installed last.
 */
#include "world/register_types.h"

#include "platform/core/type_registry.h"
#include "platform/register_types.h"
#include "world/day_night_cycle.h"
#include "world/dial_picture.h"
#include "world/sleep_system.h"
#include "world/weather_controller.h"

namespace game {

void registerWorldTypes() {
    platform::registerOnce([](platform::TypeRegistry& r) {
        platform::registerTypes();
        r.add<WeatherController>();
        r.add<DayNightCycle>();
        r.add<SleepSystem>();
        installDialPicture();
    });
}

} // namespace game
