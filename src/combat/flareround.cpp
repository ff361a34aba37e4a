/*
 * Registers the pick-up sound field; no other logic runs here.
 */
#include "combat/flareround.h"

namespace game {

void flareround::describe(platform::Descriptor<flareround>& d) { d.field("pickupSound", &flareround::pickupSound); }

} // namespace game
