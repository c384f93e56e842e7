// A headless frame: four split-screen cameras over 400 terrain-like pieces and 1000 particles,
// without backdrops (argument 0) or with a backdrop of plates and stars behind each view at
// medium (1) or best (2) quality, or of plates alone (3: stars off), or as 2 with the lights of
// a match (4: a dark ambient per view, each view's own pilot light, two explosions); and a
// display of 200
// textured sprites, unturned or all turned a quarter (as for a pilot seated at the side of a
// tablet).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "players/script_save_game_manager.h"
#include "presentation/background_setup.h"
#include "presentation/script_background_manager.h"
#include "screens/play_type_selection_state.h"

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
    // Arguments 1 to 4 all have backdrops. Argument 4 also passes the test for best quality below,
    // so it differs from 2 only by its lights and ambient.
    const bool backdrops = state.range(0) > 0;
    const bool lights = state.range(0) == 4;
    PlayTypeSelectionState::sm_localPlayerCount = 4;
    // Arguments 0 and 1 get 0.5, the others 1.0. This and the other statics are set before the
    // backdrops are made and put back at the end.
    scriptSaveGameManager::sm_gfxQuality = state.range(0) > 1 ? 1.0f : 0.5f;
    // The camera hooks below keep a reference to this vector, so it must stay alive and in place
    // for as long as frames are rendered.
    std::vector<engine::Light*> pilotLights;
    auto addLight = [&engine](engine::Vec3 at, float range, float intensity) -> engine::Light& {
        engine::GameObject& o = engine.createObject("light");
        o.transform().setPosition(at);
        engine::Light& l = o.addComponent<engine::Light>();
        l.setColor({1.0f, 0.95f, 0.85f, 1.0f});
        l.setRange(range);
        l.setIntensity(intensity);
        return l;
    };
    if (lights) {
        // Light i sits at the same x as camera i, 300 apart, so each view has its own light near
        // its middle.
        for (int i = 0; i < 4; ++i)
            pilotLights.push_back(&addLight({static_cast<float>(i) * 300.0f, 0.0f, -300.0f}, 2600.0f, 0.6f));
        // The two explosion lights are not put in pilotLights, so the hooks never switch them off
        // and they stay enabled for all four views.
        addLight({200.0f, -200.0f, 0.0f}, 240.0f, 1.2f);
        addLight({-500.0f, 300.0f, 0.0f}, 160.0f, 1.2f);
    }
    scriptSaveGameManager::sm_backgroundStars = state.range(0) != 3;
    const auto templates = BackgroundTemplates::Make();
    for (int i = 0; i < 4; ++i) {
        engine::GameObject& o = engine.createObject("camera");
        o.transform().setPosition({static_cast<float>(i) * 300.0f, 0.0f, -1100.0f});
        engine::Camera& c = o.addComponent<engine::Camera>();
        c.setViewport(quarters[i]);
        c.setOrthographicSize(500.0f);
        if (lights) {
            c.setAmbient({0.34f, 0.31f, 0.28f, 1.0f});
            // The first hook enables light i and disables the other three. The index is captured
            // by value, since each camera needs its own. The second hook can stay empty because
            // the next camera's first hook sets all four lights again.
            c.setRenderHooks(
                [&pilotLights, i](engine::Camera&) {
                    for (size_t k = 0; k < pilotLights.size(); ++k)
                        pilotLights[k]->setEnabled(static_cast<int>(k) == i);
                },
                [](engine::Camera&) {});
        }
        if (!backdrops)
            continue;
        LetBackgroundShowThrough(c);
        BackgroundSet set =
            AddBackgroundSet(engine, engine.createObject("slot"), i, quarters[i], true, templates);
        // Backdrop cameras stand 90 apart while the play cameras stand 300 apart, so each view
        // looks at its backdrop from a different place.
        set.camera->transform().setPosition({static_cast<float>(i) * 90.0f, 0.0f, -1100.0f});
    }
    engine.runFrames(2);  // the backdrops build one frame after they start
    auto piece = engine::Mesh::makePolygon({{-40, -30}, {40, -35}, {50, 20}, {0, 45}, {-45, 25}});
    // A 20 by 20 grid with a spacing of 100, running from -1000 to 900 on both axes. All 400
    // pieces share one mesh.
    for (int i = 0; i < 400; ++i) {
        engine::GameObject& o = engine.createObject("land");
        o.transform().setPosition({static_cast<float>(i % 20) * 100.0f - 1000.0f,
                                   static_cast<float>(i / 20) * 100.0f - 1000.0f, 0.0f});
        o.addComponent<engine::MeshRenderer>(piece, engine::Material{});
    }
    engine::ParticleSettings ps;
    ps.maxParticles = 1000;
    // The 30 steps below cover half a second, in which this rate asks for 2500 particles, well
    // over the limit of 1000, so timing does not start with an empty system.
    ps.emissionRate = 5000.0f;
    ps.startSpeed = 200.0f;
    ps.startSize = 8.0f;
    engine::ParticleSystem& particles =
        engine.createObject("particles").addComponent<engine::ParticleSystem>(ps);
    for (int i = 0; i < 30; ++i)
        particles.simulate(1.0f / 60.0f);
    renderer.render(engine);  // generated textures are drawn and sent on first use: not timed

    // Each iteration also advances the particles by a sixtieth of a second, so the time is not
    // that of drawing alone.
    for (auto _ : state) {
        particles.simulate(1.0f / 60.0f);
        renderer.render(engine);
    }
    state.counters["triangles"] = renderer.lastFrame().triangles;
    state.counters["cameras"] = renderer.lastFrame().cameras;
    // These statics outlive the benchmark's local objects; without the reset, four players and the
    // chosen quality would leak into the next benchmark in the process.
    scriptSaveGameManager::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
}
BENCHMARK(BM_RenderSplitScreenFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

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
        // Twenty columns and ten rows, 60 apart and centred: x runs from -570 to 570, y from -270
        // to 270. A 48 by 24 quad fits its place turned or not, so sprites never overlap in either
        // case.
        engine::GameObject& o = engine.createObject("sprite");
        o.transform().setPosition(
            {static_cast<float>(i % 20) * 60.0f - 570.0f, static_cast<float>(i / 20) * 60.0f - 270.0f, 0.0f});
        o.transform().setRotation(degrees);
        // Each sprite gets its own material but the same texture and quad, so the drawCalls
        // counter shows how far the renderer merges them.
        engine::Material m;
        m.texture = texture;
        o.addComponent<engine::MeshRenderer>(quad, m);
    }
    // An untimed first frame takes the cost of first use, as in the benchmark above.
    renderer.render(engine);
    for (auto _ : state)
        renderer.render(engine);
    state.counters["drawCalls"] = renderer.lastFrame().drawCalls;
}
BENCHMARK(BM_RenderSpriteDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
