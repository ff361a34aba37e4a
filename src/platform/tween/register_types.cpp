/*
 * Defines an empty registration hook, so calling it changes nothing.
 */
#include "platform/tween/register_types.h"

namespace platform::tween {

void registerTypes() {}

} // namespace platform::tween
