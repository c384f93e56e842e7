#pragma once
// Particles: small camera-facing squares with a position, velocity, age, size and colour,
// in a pool of fixed capacity (maxParticles) made once, so emitting and simulating never
// allocate. Each system steps itself every frame; the renderer draws the live ones.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/render_component.h"

namespace engine {

enum class SimulationSpace { Local, World };

struct ParticleSettings {
    float emissionRate = 10.0f;  // particles per second while playing
    int burstCount = 0;          // emitted at once by play()
    float duration = 5.0f;       // emission time of one cycle
    bool looping = true;         // emit again after each cycle; otherwise stop emitting
    bool playOnAwake = true;
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 5.0f;     // world units per second
    float startSize = 1.0f;      // world units, edge of the square
    Color startColor{};
    Color endColor{};               // colour at the end of a particle's life
    bool fadeOverLifetime = false;  // lerp startColor -> endColor over the life
    float endSizeFactor = 1.0f;     // size at the end of life, as a factor of the start size
    float variation = 0.0f;         // 0..1: start speed, size and lifetime are scaled by [1 - v, 1]
    float spreadAngle = 30.0f;      // degrees of the emission cone about the object's up
    float shapeRadius = 0.0f;       // particles start anywhere in this circle
    Vec2 gravity{0.0f, -9.81f};     // world units per second squared
    float gravityModifier = 0.0f;
    int maxParticles = 100;  // pool capacity
    SimulationSpace space = SimulationSpace::World;
};

struct Particle {
    Vec3 position;  // world or local, by the system's space
    Vec2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

class ParticleSystem : public RenderComponent {
public:
    ParticleSystem() : RenderComponent(RenderKind::Particles) {}
    explicit ParticleSystem(ParticleSettings settings)
        : RenderComponent(RenderKind::Particles), m_settings(settings) {}

    ParticleSettings& settings() { return m_settings; }
    const ParticleSettings& settings() const { return m_settings; }
    Material& material() { return m_material; }
    const Material& material() const { return m_material; }

    void play();
    void stop();   // stops emitting; live particles finish their lives
    void clear();  // removes every live particle
    // Emits count particles now (as many as fit).
    void emit(int count);
    bool isPlaying() const { return m_playing; }
    // Emitting, or particles still alive.
    bool isAlive() const { return m_playing || m_count > 0; }

    // Steps the system by dt seconds; update() calls it with the frame time.
    void simulate(float dt);

    int particleCount() const { return m_count; }
    int capacity() const { return static_cast<int>(m_pool.size()); }
    const Particle* particles() const { return m_pool.data(); }
    // Colour of a particle at its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    // Emission is scaled by this (the quality preset's particle multiplier); 1 by default.
    void setEmissionMultiplier(float m) { m_emissionMultiplier = m; }

protected:
    void awake() override;
    void update() override;

private:
    void ensurePool();
    void spawnOne();
    float random01();

    ParticleSettings m_settings;
    Material m_material{Color{}, nullptr, 0, BlendMode::Alpha, false};
    std::vector<Particle> m_pool;
    int m_count = 0;
    bool m_playing = false;
    float m_time = 0.0f;  // time into the current cycle
    float m_emitAccumulator = 0.0f;
    float m_emissionMultiplier = 1.0f;
    uint32_t m_rng = 0;
};

}  // namespace engine
