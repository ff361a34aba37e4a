/*
 * Swaps the shared render fog between the scene's settings and the sea's as the measured height
 * crosses kSurface. isReady records which side is in force: true once the surface fog is set,
 * false under water. Diving saves the current colour and distances, and surfacing writes them
 * back, so the two branches must cover the same three settings.
 */
#include "presentation/draw_terrain.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/render_settings.h"
#include "world/weather_controller.h"

namespace game {

namespace {

constexpr platform::Color kSeaFogColor{0, 0.5f, 0.5f, 1};
constexpr float kSeaFogEnd = 500;

} // namespace

void DrawTerrain::describe(platform::Descriptor<DrawTerrain>& d) {
    d.field("ter", &DrawTerrain::ter)
        .field("isReady", &DrawTerrain::isReady)
        .field("player", &DrawTerrain::player)
        .field("dist", &DrawTerrain::dist)
        .field("oldColor", &DrawTerrain::oldColor);
}

void DrawTerrain::start() {
    // Saved before the first update, which writes these values back when the object starts above
    // water with isReady false.
    const auto& fog = engine().system<platform::render::RenderSettings>();
    oldColor = fog.fogColor;
    dist = fog.fogEndDistance;
    m_oldStart = fog.fogStartDistance;
    if (!player) player = platform::Ref<platform::GameObject>(gameObject());
}

void DrawTerrain::setWaterFlag(bool underWater) {
    if (WeatherController* weather = WeatherController::Instance()) {
        weather->isWater = underWater;
    } else if (!m_warnedWeather) {
        platform::log::warning("DrawTerrain on '" + gameObject().path() +
                               "': no WeatherController in the scene; the fog weather is not blocked under water");
        // update calls this at each crossing; the flag keeps the warning from repeating.
        m_warnedWeather = true;
    }
}

void DrawTerrain::update() {
    const float y = (player ? player->transform() : transform()).position().y;
    auto& fog = engine().system<platform::render::RenderSettings>();
    // A height of exactly -1 counts as under water.
    if (y > kSurface) {
        if (isReady) return;
        setWaterFlag(false);
        fog.fogEndDistance = dist;
        fog.fogColor = oldColor;
        fog.fogStartDistance = m_oldStart;
        isReady = true;
    } else if (isReady) {
        setWaterFlag(true);
        // Saved at each dive, not just at start, because the fog may have changed since. This must
        // come before the sea values are written, or surfacing would restore those.
        oldColor = fog.fogColor;
        dist = fog.fogEndDistance;
        // The start distance comes back on surfacing too, or every dive would leave the fog at the eye.
        m_oldStart = fog.fogStartDistance;
        fog.fogColor = kSeaFogColor;
        fog.fogEndDistance = kSeaFogEnd;
        fog.fogStartDistance = 0;
        isReady = false;
    }
}

} // namespace game
