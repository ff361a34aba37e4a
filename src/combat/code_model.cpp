/*
 * Gives its object a generated mesh shape and a colour as it awakes, leaving out either one when
 * it is unset or the component it needs is absent.
 */
#include "combat/code_model.h"

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"

namespace game {

void CodeModel::describe(platform::Descriptor<CodeModel>& d) {
    d.field("shape", &CodeModel::shape).field("seed", &CodeModel::seed).field("color", &CodeModel::color);
}

void CodeModel::awake() {
    // A negative seed wraps to a large unsigned one.
    if (shape != ModelShape::None)
        if (auto* filter = gameObject().getComponent<platform::render::MeshFilter>())
            filter->setShape(makeModelShape(shape, static_cast<uint32_t>(seed)));
    if (color.a > 0)
        if (auto* renderer = gameObject().getComponent<platform::render::Renderer>())
            (void)renderer->setColor("_Color", color);
}

} // namespace game
