/*
 * Defines the registration hook with an empty body; calling it changes nothing.
 */
#include "platform/input/register_types.h"

namespace platform::input {

void registerTypes() {}

} // namespace platform::input
