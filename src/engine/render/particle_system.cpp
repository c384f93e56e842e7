/*
 * Runs the particles as a dense pool: the first m_count slots of m_pool are alive and the rest are
 * spare. simulate() ages, moves and retires particles first, then advances the emission cycle and
 * spawns, so a particle born in one step first moves in the next. Bursts, emit() and the rate
 * accumulator all end in spawnOne(), which draws its variation from the system's own random
 * stream. Slots are reused by swapping, so a particle's index is not a lasting identity.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace engine {

// The base call comes first because it assigns the creationOrder() that seeds the random stream.
void ParticleSystem::awake() {
    RenderComponent::awake();
    // Own random stream: particle counts change with the quality preset, and must not shift
    // the shared random sequence that the game's rules draw from.
    m_rng = 0x9E3779B9u ^ static_cast<uint32_t>(creationOrder() * 0x85EBCA6Bu);
    // Zero is a fixed point of xorshift: from it, random01() would return 0 for ever.
    if (m_rng == 0)
        m_rng = 1;
    ensurePool();
    if (m_settings.playOnAwake)
        play();
}

void ParticleSystem::update() {
    // Read each frame so a quality change takes effect at once; it replaces a value given to
    // setEmissionMultiplier().
    if (const Renderer* r = engine().service<Renderer>())
        m_emissionMultiplier = r->quality().particleMultiplier;
    simulate(engine().clock().deltaTime);
}

// Callers run this first, so a changed maxParticles applies at the next step or emission.
// Shrinking drops the particles in the highest slots, and a negative maximum counts as 0.
void ParticleSystem::ensurePool() {
    const size_t capacity = static_cast<size_t>(std::max(0, m_settings.maxParticles));
    if (m_pool.size() == capacity)
        return;
    m_pool.resize(capacity);
    m_pool.shrink_to_fit();
    m_count = std::min(m_count, static_cast<int>(capacity));
}

// Restarts the cycle but keeps live particles. The burst is rounded after scaling: 10 at
// multiplier 0.25 is 2.5, which gives 3.
void ParticleSystem::play() {
    ensurePool();
    m_playing = true;
    m_time = 0.0f;
    m_emitAccumulator = 0.0f;
    if (m_settings.burstCount > 0)
        emit(static_cast<int>(std::lround(static_cast<float>(m_settings.burstCount) * m_emissionMultiplier)));
}

void ParticleSystem::stop() {
    m_playing = false;
}

void ParticleSystem::clear() {
    m_count = 0;
}

void ParticleSystem::emit(int count) {
    ensurePool();
    for (int i = 0; i < count && m_count < capacity(); ++i)
        spawnOne();
}

float ParticleSystem::random01() {
    // xorshift32: cheap, and independent of the engine's shared random source.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The low 24 bits are divided by their own maximum, so both 0 and 1 can come out.
    return static_cast<float>(m_rng & 0xffffffu) / static_cast<float>(0xffffff);
}

// Needs m_count < capacity(), which both callers check, since it takes the slot at m_count
// unchecked.
void ParticleSystem::spawnOne() {
    const ParticleSettings& s = m_settings;
    Particle& p = m_pool[static_cast<size_t>(m_count++)];
    const bool world = s.space == SimulationSpace::World;
    // Centred on the up direction: a spreadAngle of 30 gives -15 to +15 degrees.
    const float spread = (random01() - 0.5f) * s.spreadAngle;
    const float turn = world ? transform().rotation() : 0.0f;
    const Vec2 direction = rotateDegrees({0.0f, 1.0f}, turn + spread);
    auto vary = [&](float value) { return value * (1.0f - clamp(s.variation, 0.0f, 1.0f) * random01()); };

    Vec2 offset;
    if (s.shapeRadius > 0.0f) {
        const float angle = random01() * 2.0f * kPi;
        // The square root spreads particles evenly over the area; a plain random radius would
        // crowd them at the centre.
        const float radius = s.shapeRadius * std::sqrt(random01());
        offset = {std::cos(angle) * radius, std::sin(angle) * radius};
    }
    if (world) {
        const Vec3 origin = transform().position();
        p.position = origin + Vec3(offset, 0.0f);
    } else {
        p.position = Vec3(offset, 0.0f);
    }
    p.velocity = direction * vary(s.startSpeed);
    p.age = 0.0f;
    // The floor keeps the age / lifetime division in colorOf() and sizeOf() away from zero.
    p.lifetime = std::max(1e-3f, vary(s.startLifetime));
    p.size = vary(s.startSize);
}

void ParticleSystem::simulate(float dt) {
    ensurePool();
    if (dt <= 0.0f)
        return;
    const ParticleSettings& s = m_settings;

    // Age and move; dead particles are replaced by the last live one (order does not matter
    // for squares of one material).
    const Vec2 g = s.gravity * s.gravityModifier;
    for (int i = 0; i < m_count;) {
        Particle& p = m_pool[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // i stays put, because the particle swapped into this slot has not been stepped yet.
            p = m_pool[static_cast<size_t>(--m_count)];
            continue;
        }
        p.velocity += g * dt;
        p.position += Vec3(p.velocity * dt, 0.0f);
        ++i;
    }

    if (!m_playing)
        return;
    m_time += dt;
    if (!s.looping && m_time > s.duration) {
        m_playing = false;
        return;
    }
    if (s.looping && s.duration > 0.0f && m_time > s.duration) {
        // Keeps the overshoot: with a duration of 5, a time of 5.1 becomes 0.1. A step spanning
        // several cycles still gives one burst.
        m_time = std::fmod(m_time, s.duration);
        if (s.burstCount > 0)
            emit(static_cast<int>(std::lround(static_cast<float>(s.burstCount) * m_emissionMultiplier)));
    }
    // Fractions carry over between steps: rate 10, multiplier 0.5 and dt 0.02 add 0.1, so a
    // particle appears about every tenth step.
    m_emitAccumulator += std::max(0.0f, s.emissionRate) * m_emissionMultiplier * dt;
    // A full pool drops what it cannot hold instead of saving it up for later.
    const float room = static_cast<float>(capacity() - m_count);
    m_emitAccumulator = std::min(m_emitAccumulator, room + 1.0f);
    while (m_emitAccumulator >= 1.0f) {
        m_emitAccumulator -= 1.0f;
        if (m_count < capacity())
            spawnOne();
    }
}

Color ParticleSystem::colorOf(const Particle& p) const {
    if (!m_settings.fadeOverLifetime)
        return m_settings.startColor;
    const float t = clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const Color a = m_settings.startColor;
    const Color b = m_settings.endColor;
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// Scales from the particle's own start size: with endSizeFactor 0.5, half-way through its life it
// is 0.75 of that size.
float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * lerp(1.0f, m_settings.endSizeFactor, t);
}

}  // namespace engine
