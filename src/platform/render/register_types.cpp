/*
 * Makes the render types known to the type registry and connects Material assets to
 * generateMaterial(), so that loading one builds it from its name.
 */
#include "platform/render/register_types.h"

#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace platform::render {

void registerTypes() {
    registerOnce([](TypeRegistry& r) {
        // New component types of this module belong in this list, inside the guard that keeps
        // repeated calls harmless.
        r.add<Camera>();
        r.add<Light>();
        r.add<Renderer>();
        r.add<MeshRenderer>();
        r.add<MeshFilter>();
        r.add<LineRenderer>();
        r.add<ParticleSystem>();
        r.add<Bloom>();
        r.add<WaterSurface>();
        r.add<RainEffect>();
        r.add<AnimatorParameter>();
        r.add<FiredTrigger>();
        r.add<Animator>();
        r.add<SceneRenderSettings>();
        // A name the generator refuses passes through as nullptr, with the reason in `error`.
        AssetLibrary::global().setLoader<Material>(
            [](std::string_view name, std::string& error) { return generateMaterial(name, error); });
    });
}

} // namespace platform::render
