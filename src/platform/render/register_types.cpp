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
    static const bool done = [] {
        auto& r = TypeRegistry::global();
        r.add<Camera>("Camera");
        r.add<Light>("Light");
        r.add<Renderer>("Renderer");
        r.add<MeshRenderer>("MeshRenderer");
        r.add<MeshFilter>("MeshFilter");
        r.add<LineRenderer>("LineRenderer");
        r.add<ParticleSystem>("ParticleSystem");
        r.add<Bloom>("Bloom");
        r.add<WaterSurface>("WaterSurface");
        r.add<RainEffect>("RainEffect");
        r.add<AnimatorParameter>("AnimatorParameter");
        r.add<FiredTrigger>("FiredTrigger");
        r.add<Animator>("Animator");
        r.add<SceneRenderSettings>("SceneRenderSettings");
        AssetLibrary::global().setLoader<Material>(
            [](std::string_view name, std::string& error) { return generateMaterial(name, error); });
        return true;
    }();
    (void)done;
}

} // namespace platform::render
