// After warm-up, a frame of rendering and particle simulation allocates nothing: every
// buffer is reused. Counted through the global operator new of this test program.
#include <gtest/gtest.h>

#include "../../support/allocation_counter.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

TEST_F(RenderTest, SteadyFramesAllocateNothing) {
    camera({0.0f, 0.0f, 0.5f, 1.0f}, {0, 0}).setAmbient({0.3f, 0.3f, 0.3f, 1.0f});
    camera({0.5f, 0.0f, 0.5f, 1.0f}, {0, 0}).setRenderHooks([](Camera&) {}, [](Camera&) {});
    renderer->setQuality(4);  // point lights on
    for (float x : {-2.0f, 3.0f})
        engine.createObject("lamp").addComponent<Light>().transform().setPosition({x, 0, 0});
    for (int i = 0; i < 20; ++i)
        quad(kRed, {static_cast<float>(i % 5), 0, static_cast<float>(i)}, 3.0f, i % 3);
    quad(kBlue, {0, 0, 0}).material().texture = Texture::generate(8, 8, textures::softDisc());
    // Turned a quarter, a textured quad is drawn as a turned sprite of its own.
    MeshRenderer& turned = quad(kGreen, {2, 0, 0});
    turned.material().texture = Texture::generate(8, 8, textures::softDisc());
    turned.transform().setRotation(90.0f);
    ParticleSettings s;
    s.maxParticles = 300;
    s.emissionRate = 2000.0f;
    s.startLifetime = 0.5f;
    ParticleSystem& ps = engine.createObject("particles").addComponent<ParticleSystem>(s);
    ps.material().texture = Texture::generate(8, 8, textures::softDisc());

    for (int i = 0; i < 30; ++i) {  // warm-up: pools and buffers reach their size
        ps.simulate(1.0f / 60.0f);
        renderer->render(engine);
    }
    const long long before = g_allocations.load();
    for (int i = 0; i < 60; ++i) {
        ps.simulate(1.0f / 60.0f);
        renderer->render(engine);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(ps.particleCount(), 300);
}

}  // namespace
}  // namespace engine::test
