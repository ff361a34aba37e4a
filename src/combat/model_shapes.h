#pragma once
// Shapes made by code for the hand's tools and the islands' blocks, in metres about the object's origin.

#include "platform/core/codecs.h"
#include "platform/render/mesh_shape.h"

#include <array>
#include <cstdint>
#include <utility>

namespace game {

/// The shapes CodeModel can make.
enum class ModelShape {
    None,     ///< keep the object's primitive
    AxeHead,  ///< a wedge blade on a short poll, edge towards +z, sitting on the origin
    PickHead, ///< a bar curving down to a point at both ends (along z), crossing the origin
    Hook,     ///< a shaft up from the origin with four barbed prongs curving up at its foot
    Rod,      ///< a thin pole tapering from the origin to its tip 1 unit up
    Boulder,  ///< a lumpy rock of radius about 0.5, flattened at its foot
    Crystal,  ///< a six-sided pointed crystal, 1 unit tall from the origin
    Canopy,   ///< a lumpy leafy crown of radius about 0.5
};

/// The shape `shape` (empty for None); `seed` varies the lumps of the round ones.
platform::render::MeshShape makeModelShape(ModelShape shape, uint32_t seed);

} // namespace game

template <> struct platform::EnumTraits<game::ModelShape> {
    using M = game::ModelShape;
    static constexpr std::array<std::pair<M, const char*>, 8> entries{{
        {M::None, "None"},
        {M::AxeHead, "AxeHead"},
        {M::PickHead, "PickHead"},
        {M::Hook, "Hook"},
        {M::Rod, "Rod"},
        {M::Boulder, "Boulder"},
        {M::Crystal, "Crystal"},
        {M::Canopy, "Canopy"},
    }};
};
