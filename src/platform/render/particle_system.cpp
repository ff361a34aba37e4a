/*
 * Runs a particle emitter on the CPU. Each frame update() hands the frame time to simulate(),
 * which first ages, moves and removes the live particles and then, while playing, works out how
 * many new ones are due and passes that number to emit(). New particles thus stay at the emitter
 * until the next step. Stopping ends only the emission, whereas disabling the component also drops
 * the live particles.
 */
#include "platform/render/particle_system.h"

#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

void ParticleSystem::describe(Descriptor<ParticleSystem>& d) {
    d.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("rendererEnabled", &ParticleSystem::rendererEnabled)
        .field("material", &ParticleSystem::material)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear)
        .method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::play() {
    // Playing again while already playing changes nothing; the clock and the carried fraction
    // restart only after a stop.
    if (m_playing) return;
    m_playing = true;
    m_time = 0;
    m_emitCarry = 0;
}

void ParticleSystem::stop() { m_playing = false; }

void ParticleSystem::clear() { m_particles.clear(); }

void ParticleSystem::emit(int count) {
    // Most frames emit nothing, and a moving emitter's pose would be worked out for nothing.
    if (count <= 0 || static_cast<int>(m_particles.size()) >= maxParticles) return;
    Random& random = engine().random();
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rotation = t.rotation();
    const float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
        // Each particle takes two random numbers, theta and then phi, so changing their number or
        // order changes what a given seed produces. Theta is uniform in angle, which makes
        // particles denser towards the axis.
        const float theta = random.range(0.0f, cone);
        const float phi = random.range(0.0f, 2 * glm::pi<float>());
        // A unit vector about +Z, which the object's rotation then turns into world space.
        const Vec3 dir{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        // Values follow the member order of Particle. A negative lifetime becomes 0, and such a
        // particle is removed by the next step.
        m_particles.push_back(
            {origin, rotation * dir * startSpeed, 0, std::max(startLifetime, 0.0f), startSize, startColor});
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 fall = Vec3{0, -9.81f * gravityModifier, 0} * dt;
    // One pass moves the particles and closes the gaps the dead ones leave, keeping the order.
    size_t kept = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.age += dt;
        p.velocity += fall;
        // Uses the velocity that already includes this step's gravity, so swapping the two lines
        // would change the paths.
        p.position += p.velocity * dt;
        if (p.age >= p.lifetime) continue;
        if (kept != i) m_particles[kept] = p;
        ++kept;
    }
    m_particles.resize(kept);

    if (!m_playing) return;
    m_time += dt;
    float span = dt;
    if (!looping && m_time >= duration) {
        // Only the part of the step before the end emits. With duration 5, a step of 0.05 that
        // brings the time to 5.02 emits for 0.03 s.
        span = std::max(0.0f, dt - (m_time - duration));
        m_playing = false;
    }
    // The fraction of a particle left over carries into the next frame, so rates below the frame
    // rate still emit evenly.
    m_emitCarry += std::max(emissionRate, 0.0f) * span;
    const float whole = std::floor(m_emitCarry);
    m_emitCarry -= whole;
    // Capped while still a float, since converting a value too large for int is undefined.
    // Particles over the limit are dropped, not carried over.
    emit(static_cast<int>(std::min(whole, static_cast<float>(std::max(maxParticles, 0)))));
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    stop();
    clear();
}

void ParticleSystem::update() { simulate(engine().deltaTime()); }

} // namespace platform::render
