// The AI's hot paths on the largest built-in level: building the whole navigation grid, a path
// search from one corner to the other, and one match physics step with a human and three AI
// pilots.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../tests/ai/ai_match.h"
#include "ai/script_a_star.h"
#include "ai/script_navigation_engine.h"
#include "common/identifiers/level_ids.h"
#include "core/script_level_data.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_polygon_manager.h"
#include "world/script_spawn_point.h"
#include "world/terrain_setup.h"

namespace {

// A level loaded into a bare scene, with a navigation engine that has not built yet.
struct Cave {
    explicit Cave(const std::string& level) {
        registerLevelItemTemplates(engine);
        registerTerrainTemplates(engine);
        createPolygonManager(engine, 0, 0.0f);
        scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine, false);
        scriptLevelString::LoadLevelFromString(level, templates);
        scriptPolygonManager::ROVOD_ConvertEditorPolygons(engine);
        nav = &engine.createObject("NavigationEngine").addComponent<scriptNavigationEngine>();
    }
    engine::Engine engine;
    scriptNavigationEngine* nav = nullptr;
};

std::string levelString(int id) {
    const auto level = scriptLevelData::GetLevelString(id);
    return level ? std::string(*level) : std::string();
}

// The built-in level whose navigation grid has the most cells.
int largestLevel() {
    static const int largest = [] {
        int best = LevelIds::LEVEL_BUILT_IN_FIRST;
        long bestCells = -1;
        for (int id = LevelIds::LEVEL_BUILT_IN_FIRST; id <= LevelIds::LEVEL_BUILT_IN_LAST; ++id) {
            Cave cave(levelString(id));
            cave.nav->ROVOD_BuildNow();
            const long cells = static_cast<long>(cave.nav->m_mapNX) * cave.nav->m_mapNY;
            if (cells > bestCells) {
                bestCells = cells;
                best = id;
            }
        }
        return best;
    }();
    return largest;
}

struct Point {
    float x = 0.0f, y = 0.0f;
};

// The open cell nearest to grid cell (cx, cy) among those a ship can fly to from the first
// start point: the level's far corners are rock, so the search runs between the open places
// nearest to them.
Point openCellNear(const scriptNavigationEngine& n, Point from, int cx, int cy) {
    const int nx = n.m_mapNX, ny = n.m_mapNY;
    std::vector<char> seen(static_cast<size_t>(nx) * static_cast<size_t>(ny), 0);
    const int start = scriptNavigationEngine::ToCell(from.x, n.m_mapMinX) +
                      scriptNavigationEngine::ToCell(from.y, n.m_mapMinY) * nx;
    std::vector<int> open{start};
    seen[static_cast<size_t>(start)] = 1;
    Point best = from;
    long bestDistance = -1;
    while (!open.empty()) {
        const int c = open.back();
        open.pop_back();
        const int i = c % nx, j = c / nx;
        const long d = static_cast<long>(i - cx) * (i - cx) + static_cast<long>(j - cy) * (j - cy);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = {scriptNavigationEngine::CellCentre(i, n.m_mapMinX),
                    scriptNavigationEngine::CellCentre(j, n.m_mapMinY)};
        }
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int a = i + di, b = j + dj;
                if (a < 0 || b < 0 || a >= nx || b >= ny || n.IsBlocked(a, b) ||
                    seen[static_cast<size_t>(a + b * nx)])
                    continue;
                seen[static_cast<size_t>(a + b * nx)] = 1;
                open.push_back(a + b * nx);
            }
    }
    return best;
}

void BM_NavGridBuild(benchmark::State& state) {
    Cave cave(levelString(largestLevel()));
    for (auto _ : state) {
        cave.nav->m_state = scriptNavigationEngine::STATE_INIT_0;
        cave.nav->ROVOD_BuildNow();
    }
    state.counters["cells"] = static_cast<double>(cave.nav->m_mapNX * cave.nav->m_mapNY);
    state.SetLabel("level " + std::to_string(largestLevel()));
}
BENCHMARK(BM_NavGridBuild)->Unit(benchmark::kMillisecond);

void BM_PathSearchCornerToCorner(benchmark::State& state) {
    Cave cave(levelString(largestLevel()));
    cave.nav->ROVOD_BuildNow();
    if (scriptSpawnPoint::sm_instancesPlayer.empty()) {
        state.SkipWithError("the level has no start point");
        return;
    }
    const engine::Vec3 at = scriptSpawnPoint::sm_instancesPlayer.front()->gameObject().transform().position();
    const scriptNavigationEngine& n = *cave.nav;
    const Point from = openCellNear(n, {at.x, at.y}, 0, 0);
    const Point to = openCellNear(n, {at.x, at.y}, n.m_mapNX - 1, n.m_mapNY - 1);
    scriptAStar searcher(cave.nav);
    int expanded = 0, length = 0;
    for (auto _ : state) {
        searcher.FindPath(from.x, from.y, to.x, to.y);
        while (searcher.State() != scriptAStar::STATE_DONE)
            std::this_thread::yield();
        expanded = searcher.LastExpandedNodes();
        length = searcher.PathLength();
        searcher.SetIdle();
    }
    if (length == 0)
        state.SkipWithError("no path between the corners");
    state.counters["expanded"] = expanded;
    state.counters["waypoints"] = length;
    state.SetLabel("level " + std::to_string(largestLevel()));
}
BENCHMARK(BM_PathSearchCornerToCorner)->Unit(benchmark::kMicrosecond);

void BM_MatchStep4Ships(benchmark::State& state) {
    AIMatch match;
    if (!match.start(levelString(largestLevel()), 3, false)) {
        state.SkipWithError("the match did not start");
        return;
    }
    match.step(300);  // past the start wait and the grid build
    for (auto _ : state)
        match.step();
    state.SetLabel("level " + std::to_string(largestLevel()));
}
BENCHMARK(BM_MatchStep4Ships)->Unit(benchmark::kMicrosecond);

}  // namespace
