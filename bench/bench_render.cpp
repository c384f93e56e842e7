// A headless frame: four split-screen cameras over 400 terrain-like pieces and 1000 particles;
// and a display of 200 textured sprites, unturned or all turned a quarter (as for a pilot
// seated at the side of a tablet).
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace {

void BM_RenderSplitScreenFrame(benchmark::State& state) {
    engine::RenderSettings settings;
    settings.width = 640;
    settings.height = 360;
    settings.headless = true;
    engine::Renderer renderer(settings);
    engine::Engine engine;
    engine.provideService(renderer);
    const engine::ViewportRect quarters[] = {{0.0f, 0.5f, 0.5f, 0.5f},
                                             {0.5f, 0.5f, 0.5f, 0.5f},
                                             {0.0f, 0.0f, 0.5f, 0.5f},
                                             {0.5f, 0.0f, 0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& o = engine.createObject("camera");
        o.transform().setPosition({static_cast<float>(i) * 300.0f, 0.0f, -1100.0f});
        engine::Camera& c = o.addComponent<engine::Camera>();
        c.setViewport(quarters[i]);
        c.setOrthographicSize(500.0f);
    }
    auto piece = engine::Mesh::makePolygon({{-40, -30}, {40, -35}, {50, 20}, {0, 45}, {-45, 25}});
    for (int i = 0; i < 400; ++i) {
        engine::GameObject& o = engine.createObject("land");
        o.transform().setPosition({static_cast<float>(i % 20) * 100.0f - 1000.0f,
                                   static_cast<float>(i / 20) * 100.0f - 1000.0f, 0.0f});
        o.addComponent<engine::MeshRenderer>(piece, engine::Material{});
    }
    engine::ParticleSettings ps;
    ps.maxParticles = 1000;
    ps.emissionRate = 5000.0f;
    ps.startSpeed = 200.0f;
    ps.startSize = 8.0f;
    engine::ParticleSystem& particles =
        engine.createObject("particles").addComponent<engine::ParticleSystem>(ps);
    for (int i = 0; i < 30; ++i)
        particles.simulate(1.0f / 60.0f);

    for (auto _ : state) {
        particles.simulate(1.0f / 60.0f);
        renderer.render(engine);
    }
    state.counters["triangles"] = renderer.lastFrame().triangles;
}
BENCHMARK(BM_RenderSplitScreenFrame)->Unit(benchmark::kMillisecond);

void BM_RenderSpriteDisplay(benchmark::State& state) {
    engine::RenderSettings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.headless = true;
    engine::Renderer renderer(settings);
    engine::Engine engine;
    engine.provideService(renderer);
    engine::GameObject& cameraObject = engine.createObject("camera");
    cameraObject.transform().setPosition({0.0f, 0.0f, -10.0f});
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(360.0f);
    auto texture = engine::Texture::generate(64, 32, engine::textures::gradient({1, 0, 0}, {0, 0, 1}));
    auto quad = engine::Mesh::makeQuad(48.0f, 24.0f);
    const float degrees = state.range(0) != 0 ? 90.0f : 0.0f;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& o = engine.createObject("sprite");
        o.transform().setPosition(
            {static_cast<float>(i % 20) * 60.0f - 570.0f, static_cast<float>(i / 20) * 60.0f - 270.0f, 0.0f});
        o.transform().setRotation(degrees);
        engine::Material m;
        m.texture = texture;
        o.addComponent<engine::MeshRenderer>(quad, m);
    }
    renderer.render(engine);
    for (auto _ : state)
        renderer.render(engine);
    state.counters["drawCalls"] = renderer.lastFrame().drawCalls;
}
BENCHMARK(BM_RenderSpriteDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
