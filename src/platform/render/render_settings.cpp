/*
 * Routes scene settings to one of two places: the component's own copy until awake() publishes it,
 * and the live RenderSettings system from then until the component is destroyed.
 */
#include "platform/render/render_settings.h"

#include "platform/core/engine.h"

namespace platform::render {

void SceneRenderSettings::describe(Descriptor<SceneRenderSettings>& d) {
    using S = SceneRenderSettings;
    d.property("fog", &S::fog, &S::setFog)
        .property("fogColor", &S::fogColor, &S::setFogColor)
        .property("fogStartDistance", &S::fogStartDistance, &S::setFogStartDistance)
        .property("fogEndDistance", &S::fogEndDistance, &S::setFogEndDistance)
        .property("skybox", &S::skybox, &S::setSkybox)
        .property("ambientLight", &S::ambientLight, &S::setAmbientLight);
}

void SceneRenderSettings::awake() {
    // The cast limits the assignment to the plain values and leaves the EngineSystem part of the
    // object alone.
    static_cast<RenderSettingsValues&>(engine().system<RenderSettings>()) = m_own;
    m_live = true;
}

const RenderSettingsValues& SceneRenderSettings::get() const {
    if (!m_live) return m_own;
    // The own copy stands in when there is no such system to read.
    if (auto* s = engine().findSystem<RenderSettings>()) return *s;
    return m_own;
}

RenderSettingsValues& SceneRenderSettings::set() {
    if (m_live) return engine().system<RenderSettings>();
    return m_own;
}

} // namespace platform::render
