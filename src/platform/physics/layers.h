#pragma once
// Physics layers and masks: every collider is on its object's layer (0..31); queries take a mask of layers.

#include <cstdint>

namespace platform::physics {

/// Layer 2 is skipped by ray casts and sphere casts unless their mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
/// The fishing water: a trigger over the whole sea that only the fishing cast looks for.
inline constexpr int kFishingWaterLayer = 4;
/// Every layer.
inline constexpr int kAllLayers = -1;
/// Layers are 0 to kLayerCount - 1.
inline constexpr int kLayerCount = 32;
/// Every layer but kIgnoreRaycastLayer: the default mask of ray casts and sphere casts.
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

/// True when `layer` is part of `mask`.
inline bool layerInMask(int layer, int mask) {
    return layer >= 0 && layer < kLayerCount && ((static_cast<uint32_t>(mask) >> layer) & 1u) != 0;
}

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

} // namespace platform::physics
