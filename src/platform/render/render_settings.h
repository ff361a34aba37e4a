#pragma once
// RenderSettings: the scene-wide fog, sky material and ambient light; SceneRenderSettings sets them from a scene.

#include "platform/core/asset.h"
#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace platform::render {

/// One copy of the scene-wide values, as scene files give them. Fog is linear from
/// fogStartDistance to fogEndDistance.
struct RenderSettingsValues {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0; ///< [Units: world units]
    float fogEndDistance = 300; ///< [Units: world units]
    Asset<Material> skybox;
    Color ambientLight{0.21f, 0.23f, 0.26f, 1};
};

/// The live values that every part of the game writes directly (engine.system<RenderSettings>());
/// the last write in a frame is what the window draws.
class RenderSettings final : public EngineSystem, public RenderSettingsValues {
public:
    explicit RenderSettings(Engine& engine) : EngineSystem(engine) {}
};

/// Put one in a scene to give its render settings. Its values go to RenderSettings when the
/// component wakes; once awake, reading or writing a value (from a script, say) reads or writes the
/// live RenderSettings. Before that (while a scene loads) it only keeps its own copy, so a scene
/// that fails to load changes nothing.
class SceneRenderSettings final : public Component {
public:
    static void describe(Descriptor<SceneRenderSettings>& d);

    bool fog() const { return get().fog; }
    void setFog(bool v) { set().fog = v; }
    Color fogColor() const { return get().fogColor; }
    void setFogColor(Color v) { set().fogColor = v; }
    float fogStartDistance() const { return get().fogStartDistance; }
    void setFogStartDistance(float v) { set().fogStartDistance = v; }
    float fogEndDistance() const { return get().fogEndDistance; }
    void setFogEndDistance(float v) { set().fogEndDistance = v; }
    Asset<Material> skybox() const { return get().skybox; }
    void setSkybox(Asset<Material> v) { set().skybox = std::move(v); }
    Color ambientLight() const { return get().ambientLight; }
    void setAmbientLight(Color v) { set().ambientLight = v; }

    void awake() override;
    void onDestroy() override { m_live = false; }

private:
    const RenderSettingsValues& get() const;
    RenderSettingsValues& set();

    bool m_live = false;
    RenderSettingsValues m_own;
};

} // namespace platform::render
