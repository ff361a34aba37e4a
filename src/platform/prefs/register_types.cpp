/*
 * Registers nothing: the body is empty, so calling it has no effect.
 */
#include "platform/prefs/register_types.h"

namespace platform::prefs {

void registerTypes() {}

} // namespace platform::prefs
