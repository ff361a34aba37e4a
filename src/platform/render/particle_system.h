#pragma once
// ParticleSystem: an emitter with a simple, deterministic simulation of its particles.

#include "platform/core/asset.h"
#include "platform/core/codecs.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

#include <vector>

namespace platform::render {

/// One live particle, in world space.
struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;      ///< [Units: s]
    float lifetime = 1; ///< [Units: s]
    float size = 0.1f;  ///< [Units: world units]
    Color color{};
};

/// Emits particles from its object's position into a cone about its forward, at `emissionRate` per
/// second while playing, and moves them every frame. Directions are drawn from engine.random(), so
/// a run with the same seed gives the same particles.
class ParticleSystem final : public Component {
public:
    static void describe(Descriptor<ParticleSystem>& d);

    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;      ///< a non-looping system stops emitting after this [Units: s]
    float emissionRate = 10; ///< [Units: particles per second]
    float startLifetime = 2; ///< [Units: s]
    float startSpeed = 2;    ///< [Units: world units per second]
    float startSize = 0.2f;  ///< [Units: world units]
    Color startColor{};
    float gravityModifier = 0; ///< multiple of the standard 9.81 downward pull
    float coneAngle = 25;      ///< half-angle of the emission cone [Units: degrees]
    int maxParticles = 500;
    /// Whether the window draws the particles (they are simulated either way).
    bool rendererEnabled = true;
    Asset<Material> material;

    void play();
    /// Stops emitting; live particles go on until they die.
    void stop();
    /// Removes every live particle.
    void clear();
    /// Emits `count` particles now (within maxParticles).
    void emit(int count);
    /// True from play() until stop() or, when not looping, the end of `duration`.
    bool isPlaying() const { return m_playing; }
    const std::vector<Particle>& particles() const { return m_particles; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    /// Advances the simulation by `dt` seconds (the frame update does this).
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void Play() { play(); }
    void Stop() { stop(); }
    void Clear() { clear(); }
    void Emit(int count) { emit(count); }

    bool m_playing = false;
    float m_time = 0;
    float m_emitCarry = 0;
    std::vector<Particle> m_particles;
};

} // namespace platform::render
