// Hot paths of the physics module: a crowded step over cave terrain, and the terrain-aware
// circle overlap that line-of-sight checks run many times per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

using engine::BodyDef;
using engine::BodyType;
using engine::PhysicsWorld;
using engine::Vec2;

// A row of bumpy terrain pieces, 15000 units wide, like a cut-up cave floor.
void buildTerrain(PhysicsWorld& w) {
    for (int piece = 0; piece < 150; ++piece) {
        BodyDef bd;
        bd.type = BodyType::Static;
        bd.position = {static_cast<float>(piece) * 100.0f, 0.0f};
        const engine::BodyId b = w.createBody(bd);
        engine::PolygonDef pd;
        pd.outline.push_back({0, -400});
        pd.outline.push_back({100, -400});
        for (int i = 10; i >= 0; --i) {
            const float x = static_cast<float>(i) * 10.0f;
            pd.outline.push_back({x, 20.0f * std::sin(0.3f * x + static_cast<float>(piece))});
        }
        w.createPolygon(b, pd);
    }
}

void BM_StepCrowdedCave(benchmark::State& state) {
    PhysicsWorld w(engine::WorldDef{{0, -1000}});
    buildTerrain(w);
    for (int i = 0; i < state.range(0); ++i) {
        BodyDef bd;
        bd.position = {100.0f + static_cast<float>(i) * 70.0f, 200.0f};
        bd.mass = 6;
        engine::CircleDef cd;
        cd.radius = 25;
        w.createCircle(w.createBody(bd), cd);
    }
    for (auto _ : state) {
        w.step(0.02f);
        benchmark::DoNotOptimize(w.contactEvents().size());
    }
}
BENCHMARK(BM_StepCrowdedCave)->Arg(20)->Arg(200);

void BM_OverlapCircleInTerrain(benchmark::State& state) {
    PhysicsWorld w;
    buildTerrain(w);
    std::vector<engine::OverlapHit> hits;
    float x = 0.0f;
    for (auto _ : state) {
        w.overlapCircle({x, -200.0f}, 80.0f, hits);
        benchmark::DoNotOptimize(hits.size());
        x = x > 14000.0f ? 0.0f : x + 97.0f;
    }
}
BENCHMARK(BM_OverlapCircleInTerrain);

}  // namespace
