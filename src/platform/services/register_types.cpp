/*
 * Defines an empty registration hook, so calling it changes nothing.
 */
#include "platform/services/register_types.h"

namespace platform::services {

void registerTypes() {}

} // namespace platform::services
