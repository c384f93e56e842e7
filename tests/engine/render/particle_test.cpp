// Particle systems: a fixed pool, emission, lifetimes, the quality multiplier, drawing.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/particle_system.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

// The settings go in with addComponent, so a burst has already been emitted when this returns and
// tests can count it before the first simulate.
ParticleSystem& makeSystem(Engine& engine, ParticleSettings s) {
    return engine.createObject("particles").addComponent<ParticleSystem>(s);
}

TEST(ParticleSystem, NeverExceedsItsCapacityNorReallocatesItsPool) {
    Engine engine;
    ParticleSettings s;
    s.maxParticles = 50;
    s.emissionRate = 100000.0f;
    s.burstCount = 500;
    s.startLifetime = 10.0f;
    ParticleSystem& ps = makeSystem(engine, s);
    // Taken while the pool is already full; the same address after 100 overfull steps shows the
    // storage never moved. The 10 second lifetime outlasts the 1.7 seconds simulated, so no slot
    // frees up by age.
    const Particle* pool = ps.particles();
    EXPECT_EQ(ps.particleCount(), 50) << "the burst fills the pool and the rest is dropped";
    for (int i = 0; i < 100; ++i) {
        ps.simulate(1.0f / 60.0f);
        ps.emit(20);
        ASSERT_LE(ps.particleCount(), 50);
    }
    EXPECT_EQ(ps.capacity(), 50);
    EXPECT_EQ(ps.particles(), pool);
    ps.clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, StopLetsLiveParticlesFinishThenIsNotAlive) {
    Engine engine;
    ParticleSettings s;
    s.emissionRate = 60.0f;
    s.startLifetime = 0.5f;
    ParticleSystem& ps = makeSystem(engine, s);
    for (int i = 0; i < 30; ++i)
        ps.simulate(1.0f / 60.0f);
    EXPECT_GT(ps.particleCount(), 10);
    ps.stop();
    EXPECT_TRUE(ps.isAlive());
    // One step more than the 30 that make up the half second lifetime, so even a particle born in
    // the last step before stop has expired.
    for (int i = 0; i < 31; ++i)
        ps.simulate(1.0f / 60.0f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, NonLoopingSystemStopsEmittingAfterItsDuration) {
    Engine engine;
    ParticleSettings s;
    s.looping = false;
    s.duration = 0.5f;
    s.emissionRate = 100.0f;
    s.startLifetime = 0.1f;
    ParticleSystem& ps = makeSystem(engine, s);
    // One second in all: emission ends at 0.5 and the last particle is gone by about 0.6, without
    // any call to stop.
    for (int i = 0; i < 60; ++i)
        ps.simulate(1.0f / 60.0f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, GravityModifierAndSpeedMoveParticlesInTheWorld) {
    Engine engine;
    ParticleSettings s;
    s.emissionRate = 0.0f;
    s.burstCount = 1;
    // No spread and a single burst particle make the path exact: it leaves along the emitter's up,
    // turned to +x, and travels 10 units in one second. Gravity stays in world axes and is not
    // turned with the emitter.
    s.spreadAngle = 0.0f;
    s.startSpeed = 10.0f;
    s.gravity = {0.0f, -10.0f};
    s.gravityModifier = 2.0f;
    s.startLifetime = 5.0f;
    GameObject& o = engine.createObject("emitter");
    o.transform().setPosition({100, 0, 0});
    o.transform().setRotation(-90);  // up turned to +x
    ParticleSystem& ps = o.addComponent<ParticleSystem>(s);
    ASSERT_EQ(ps.particleCount(), 1);
    for (int i = 0; i < 100; ++i)
        ps.simulate(0.01f);
    const Particle& p = ps.particles()[0];
    EXPECT_NEAR(p.position.x, 110.0f, 0.01f);
    EXPECT_NEAR(p.position.y, -10.0f, 0.3f) << "0.5 x 20 x 1 s^2";
}

// Adds nothing to the fixture; it gives the drawing tests a suite name of their own.
class ParticleDrawTest : public RenderTest {};

TEST_F(ParticleDrawTest, QualityPresetScalesEmissionAndParticlesAreDrawn) {
    camera({}, {0, 0});
    ParticleSettings s;
    s.maxParticles = 1000;
    s.emissionRate = 120.0f;
    // Longer than both runs together, so no particle expires and the count equals the number
    // emitted.
    s.startLifetime = 10.0f;
    s.startSpeed = 0.0f;
    s.startSize = 4.0f;
    s.startColor = kRed;
    ParticleSystem& full = makeSystem(engine, s);
    renderer->setQuality(4);
    engine.runFrames(60);
    const int atBest = full.particleCount();
    // Empties the pool so that the second count holds only what the lower preset emitted.
    full.clear();
    renderer->setQuality(0);
    engine.runFrames(60);
    EXPECT_NEAR(full.particleCount(), atBest * qualityPreset(0).particleMultiplier, 3);
    EXPECT_NEAR(atBest, 120, 3);

    renderer->render(engine);
    // With no start speed all particles stay at the origin, pixel (100, 50). At 5 pixels per unit
    // they cover 10 pixels to each side, so a point 30 pixels higher shows the background.
    EXPECT_TRUE(pixel(100, 50).near(kRed)) << pixel(100, 50);
    EXPECT_TRUE(pixel(100, 20).near(kGrey)) << "squares of 4 units, 20 pixels" << pixel(100, 20);
}

}  // namespace
}  // namespace engine::test
