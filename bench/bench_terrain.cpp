// Terrain cuts: one bite out of a large piece, the same difference done by Clipper alone, and
// what an explosion costs a level of many pieces before any cut.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>
#include <vector>

#include "engine/core/engine.h"
#include "engine/geometry/tiled_polygon.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "world/land_collider.h"
#include "world/script_explosion_polygon.h"
#include "world/script_land.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

// A 200-vertex wobbly disc of radius about 1000.
LandPolygon wobblyDisc() {
    LandPolygon p;
    for (int i = 0; i < 200; ++i) {
        const double a = i * 2.0 * 3.14159265358979 / 200.0;
        const double r = 1000.0 + 60.0 * std::sin(7.0 * a) + 35.0 * std::sin(19.0 * a + 1.0);
        p.push_back({static_cast<int64_t>(r * std::cos(a)), static_cast<int64_t>(r * std::sin(a))});
    }
    return p;
}

// The cut: radius 100 on the rim at the right.
constexpr float kCutX = 1050.0f, kCutY = 0.0f, kCutR = 100.0f;

void BM_TerrainCut200(benchmark::State& state) {
    engine::Engine e;
    scriptPolygonManager& manager = createPolygonManager(e, 0, 0.0f);
    const LandPolygon disc = wobblyDisc();
    engine::GameObject* piece = manager.ROVOD_CreateLandPiece(disc, 0, 0, 0, LandTypeIds::TYPE_GRASS);
    scriptLand& land = *piece->getComponent<scriptLand>();
    for (auto _ : state) {
        state.PauseTiming();
        manager.ROVOD_ReplaceMesh(*piece, disc, LandTypeIds::TYPE_GRASS);
        // As in play, a physics step passes between cuts (it settles the solver's new shapes).
        engine::PhysicsScene::of(e).world().step(0.02f);
        state.ResumeTiming();
        land.ROVOD_HandleExplosion(kCutX, kCutY, kCutR);
        land.ApplyPendingCuts();
        benchmark::DoNotOptimize(land.m_polygons[0].data());
    }
}
BENCHMARK(BM_TerrainCut200);

// The solver's share of a cut that touched nothing: the piece's collider given its 200-point
// outline again (cleaned and matched, every chain kept).
void BM_TerrainColliderRebuild200(benchmark::State& state) {
    engine::Engine e;
    scriptPolygonManager& manager = createPolygonManager(e, 0, 0.0f);
    const LandPolygon disc = wobblyDisc();
    engine::GameObject* piece = manager.ROVOD_CreateLandPiece(disc, 0, 0, 0, LandTypeIds::TYPE_GRASS);
    auto* collider = piece->getComponent<LandCollider>();
    std::vector<engine::Vec2> outline;
    for (const engine::IntPoint& p : disc)
        outline.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    for (auto _ : state) {
        state.PauseTiming();
        engine::PhysicsScene::of(e).world().step(0.02f);
        state.ResumeTiming();
        collider->setOutline(outline);
    }
}
BENCHMARK(BM_TerrainColliderRebuild200);

// The drawn mesh's share of that cut: the bitten outline tiled afresh, and tiled again only in
// the cells the bite reached (what a cut does).
struct DrawnMeshCut {
    std::vector<engine::Vec2> disc, bitten;
    engine::TileBox changed{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    static constexpr float kTile = 1000.0f;  // grass: two texture repeats, a cell per repeat
    DrawnMeshCut() {
        const LandPolygon whole = wobblyDisc();
        const LandPolygonList cut = scriptLand::offsetPolygon(scriptExplosionPolygon::sm_explosionPolygons(),
                                                              kCutX, kCutY, kCutR / 1000.0f);
        engine::PolygonClipper clipper;
        std::vector<engine::IntPolygonWithHoles> pieces;
        clipper.execute(engine::ClipOperation::Difference, whole, cut[0], pieces);
        for (const engine::IntPoint& p : whole)
            disc.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        for (const engine::IntPoint& p : pieces.at(0).outer)
            bitten.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        for (const engine::IntPoint& p : cut[0]) {
            const engine::Vec2 v{static_cast<float>(p.x), static_cast<float>(p.y)};
            changed.min = {std::min(changed.min.x, v.x), std::min(changed.min.y, v.y)};
            changed.max = {std::max(changed.max.x, v.x), std::max(changed.max.y, v.y)};
        }
    }
};

void BM_TerrainDrawnMeshAfresh200(benchmark::State& state) {
    const DrawnMeshCut c;
    engine::TiledPolygon::Workspace ws;
    engine::TiledPolygon tiles;
    for (auto _ : state) {
        tiles.build(c.bitten, {}, DrawnMeshCut::kTile, ws, 2);
        benchmark::DoNotOptimize(tiles.mesh().indices.data());
    }
}
BENCHMARK(BM_TerrainDrawnMeshAfresh200);

void BM_TerrainDrawnMeshAfterCut200(benchmark::State& state) {
    const DrawnMeshCut c;
    engine::TiledPolygon::Workspace ws;
    engine::TiledPolygon tiles;
    for (auto _ : state) {
        state.PauseTiming();
        tiles.build(c.disc, {}, DrawnMeshCut::kTile, ws, 2);
        state.ResumeTiming();
        tiles.update(c.bitten, {}, DrawnMeshCut::kTile, c.changed, ws, 2);
        benchmark::DoNotOptimize(tiles.mesh().indices.data());
    }
}
BENCHMARK(BM_TerrainDrawnMeshAfterCut200);

void BM_ClipperDifference200(benchmark::State& state) {
    ClipperLib::Path subject;
    for (const engine::IntPoint& p : wobblyDisc())
        subject.emplace_back(p.x, p.y);
    const LandPolygonList cut = scriptLand::offsetPolygon(scriptExplosionPolygon::sm_explosionPolygons(),
                                                          kCutX, kCutY, kCutR / 1000.0f);
    ClipperLib::Path clip;
    for (const engine::IntPoint& p : cut[0])
        clip.emplace_back(p.x, p.y);
    ClipperLib::Clipper clipper;
    ClipperLib::PolyTree tree;
    for (auto _ : state) {
        clipper.Clear();
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(clip, ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(tree.Total());
    }
}
BENCHMARK(BM_ClipperDifference200);

// 100 pieces of 300 x 300 on a 10 x 10 grid, 400 apart.
std::vector<scriptLand*> makeLevel(scriptPolygonManager& manager) {
    std::vector<scriptLand*> pieces;
    const LandPolygon square = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    for (int i = 0; i < 100; ++i) {
        engine::GameObject* o =
            manager.ROVOD_CreateLandPiece(square, static_cast<float>(i % 10) * 400.0f,
                                          static_cast<float>(i / 10) * 400.0f, 0, LandTypeIds::TYPE_GRASS);
        pieces.push_back(o->getComponent<scriptLand>());
    }
    return pieces;
}

// Every piece asked (as if a query had found them all): 99 turn it down, one registers it.
void BM_TerrainExplosion100Pieces(benchmark::State& state) {
    engine::Engine e;
    scriptPolygonManager& manager = createPolygonManager(e, 0, 0.0f);
    const std::vector<scriptLand*> pieces = makeLevel(manager);
    scriptLand& reached = *pieces[55];
    for (auto _ : state) {
        int registered = 0;
        for (scriptLand* l : pieces)
            registered += l->ROVOD_HandleExplosion(2150.0f, 2150.0f, 80.0f) ? 1 : 0;
        benchmark::DoNotOptimize(registered);
        reached.DiscardPendingCuts();
    }
}
BENCHMARK(BM_TerrainExplosion100Pieces);

// The same explosion found the way the explosion dispatcher finds land: a circle query.
void BM_TerrainExplosionQuery100Pieces(benchmark::State& state) {
    engine::Engine e;
    scriptPolygonManager& manager = createPolygonManager(e, 0, 0.0f);
    const std::vector<scriptLand*> pieces = makeLevel(manager);
    engine::PhysicsScene& scene = engine::PhysicsScene::of(e);
    std::vector<engine::OverlapHit> hits;
    for (auto _ : state) {
        scene.world().overlapCircle({2150.0f, 2150.0f}, 80.0f, hits);
        for (const engine::OverlapHit& hit : hits)
            if (engine::Collider* c = scene.collider(hit.collider))
                if (auto* l = c->gameObject().getComponent<scriptLand>()) {
                    l->ROVOD_HandleExplosion(2150.0f, 2150.0f, 80.0f);
                    l->DiscardPendingCuts();
                }
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_TerrainExplosionQuery100Pieces);

}  // namespace
