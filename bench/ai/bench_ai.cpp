// The AI's hot paths on a 24000 x 16000 cave: building the whole navigation grid, a path search
// from one corner to the other, and one match physics step with a human and three AI pilots.
#include <benchmark/benchmark.h>

#include <thread>

#include "../../tests/ai/ai_match.h"
#include "../../tests/ai/ai_test_level.h"
#include "ai/script_a_star.h"
#include "ai/script_navigation_engine.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

// The cave loaded into a bare scene, with a navigation engine that has not built yet.
struct Cave {
    Cave() {
        registerLevelItemTemplates(engine);
        registerTerrainTemplates(engine);
        createPolygonManager(engine, 0, 0.0f);
        scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine, false);
        scriptLevelString::LoadLevelFromString(aiTestLevel(), templates);
        scriptPolygonManager::ROVOD_ConvertEditorPolygons(engine);
        nav = &engine.createObject("NavigationEngine").addComponent<scriptNavigationEngine>();
    }
    engine::Engine engine;
    scriptNavigationEngine* nav = nullptr;
};

void BM_NavGridBuild(benchmark::State& state) {
    Cave cave;
    for (auto _ : state) {
        cave.nav->m_state = scriptNavigationEngine::STATE_INIT_0;
        cave.nav->ROVOD_BuildNow();
    }
    state.counters["cells"] = static_cast<double>(cave.nav->m_mapNX * cave.nav->m_mapNY);
}
BENCHMARK(BM_NavGridBuild)->Unit(benchmark::kMillisecond);

void BM_PathSearchCornerToCorner(benchmark::State& state) {
    Cave cave;
    cave.nav->ROVOD_BuildNow();
    scriptAStar searcher(cave.nav);
    int expanded = 0, length = 0;
    for (auto _ : state) {
        searcher.FindPath(-11300, -7300, 11300, 7300);
        while (searcher.State() != scriptAStar::STATE_DONE)
            std::this_thread::yield();
        expanded = searcher.LastExpandedNodes();
        length = searcher.PathLength();
        searcher.SetIdle();
    }
    state.counters["expanded"] = expanded;
    state.counters["waypoints"] = length;
}
BENCHMARK(BM_PathSearchCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_MatchStep4Ships(benchmark::State& state) {
    AIMatch match;
    if (!match.start(aiTestLevel(), 3, false)) {
        state.SkipWithError("the match did not start");
        return;
    }
    match.step(300);  // past the start wait and the grid build
    for (auto _ : state)
        match.step();
}
BENCHMARK(BM_MatchStep4Ships)->Unit(benchmark::kMicrosecond);

}  // namespace
