#pragma once
// CodeModel: gives its object's MeshFilter a shape made by code and its renderer a colour.

#include "combat/model_shapes.h"
#include "platform/core/component.h"
#include "platform/core/descriptor.h"
#include "platform/core/math.h"

#include <cstdint>

namespace game {

/// Sets the object's MeshFilter to `shape` (None keeps its primitive) and, when `color` is not fully
/// transparent, the first material's "_Color" to it; both when the object first runs, so every
/// copy of a template gets its own.
class CodeModel final : public platform::Component {
public:
    static void describe(platform::Descriptor<CodeModel>& d);

    ModelShape shape = ModelShape::None;
    /// Varies the lumps of the round shapes.
    int seed = 0;
    /// Alpha 0 leaves the material's own colour.
    platform::Color color{0, 0, 0, 0};

    void awake() override;
};

} // namespace game
