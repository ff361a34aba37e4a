#pragma once
// The pick-up ray: from the main camera through the centre of the screen.

#include "platform/physics/layers.h"

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace game {

/// The object hit first by the ray from the main camera through the screen centre (half the width
/// and half the height in whole pixels) within `maxDistance`, on the layers of `layerMask` (by default
/// the default ray-cast layers); nullptr when nothing is hit or no camera runs. [Units: world units]
platform::GameObject*
objectAtViewCentre(platform::Engine& engine, float maxDistance,
                   int layerMask = platform::physics::kDefaultRaycastLayers,
                   platform::physics::QueryTriggers triggers = platform::physics::QueryTriggers::Collide);

} // namespace game
