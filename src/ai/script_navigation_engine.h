#pragma once
// The coarse navigation grid laid over the level for AI pilots: one per in-game scene, built a
// little each physics step once the level runs, re-tested where explosions change the terrain.
// Cells are 160 x 160 units; a cell is blocked by terrain other than water, by mines and by stars,
// and costs extra near gravity fields.
//
// Threads: the grid is made and changed on the main thread (the physics queries behind the cell
// tests are not thread-safe); the pilots' path searches read it from their worker threads. Each
// cell is an atomic, so a search sees a cell's old or new value, never a torn one, and never
// waits for the main thread. The grid's size never changes once it is made.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ai/ai_probe.h"
#include "engine/core/component.h"

class scriptAStar;

class scriptNavigationEngine : public engine::Component {
public:
    static constexpr int STATE_INIT_0 = 0;  // waits for the level, then makes the grid
    static constexpr int STATE_INIT_1 = 1;  // tests cells
    static constexpr int STATE_INIT_2 = 2;  // adds the cost around gravity fields
    static constexpr int STATE_READY = 3;

    static constexpr float CELL_RADIUS = 80.0f;
    static constexpr float CELL_SIZE = 160.0f;
    static constexpr float TO_CELLS = 0.00625f;  // 1 / CELL_SIZE
    static constexpr int CELLS_PER_ITERATION = 64;
    static constexpr int MAX_PATH_LENGTH = 2048;
    static constexpr float GRID_MARGIN = 320.0f;  // two cells around everything in the level
    static constexpr float GRAVITY_FIELD_REACH_PER_SCALE = 13.0f;
    static constexpr float GRAVITY_FIELD_EXPENSE = 100.0f;
    // A level whose objects lie absurdly far apart gets no grid (searches then answer with the
    // straight goal point) rather than an allocation that could bring the game down.
    static constexpr int64_t MAX_CELLS = 512 * 512;

    // The scene's navigation engine while it lives, or null.
    static inline scriptNavigationEngine* sm_this = nullptr;

    // --- scene data
    // Whether the level runs yet; the build waits for it. Unset means it runs.
    std::function<bool()> m_gameIsOn;
    // The level clock the searches give up by (read on the main thread each step).
    const float* m_levelClockSource = nullptr;

    // --- build state (main thread)
    int m_state = STATE_INIT_0;
    int m_counter1 = 0;  // row
    int m_counter2 = 0;  // column
    int m_mapNX = 0;
    int m_mapNY = 0;
    float m_mapMinX = 0.0f;
    float m_mapMinY = 0.0f;
    float m_mapMaxX = 0.0f;
    float m_mapMaxY = 0.0f;
    float m_mapDX = 0.0f;
    float m_mapDY = 0.0f;

    bool HasGrid() const { return m_mapNX > 0 && m_mapNY > 0; }
    bool IsReady() const { return m_state == STATE_READY; }

    // --- cell maths (truncation towards zero, as the grid has always counted)
    static int ToCell(float p, float min) { return static_cast<int>((p - min) * TO_CELLS); }
    static float CellCentre(int c, float min) {
        return min + CELL_SIZE * static_cast<float>(c) + CELL_RADIUS;
    }
    int Index(int x, int y) const { return x + y * m_mapNX; }
    bool InGrid(int x, int y) const { return x >= 0 && y >= 0 && x < m_mapNX && y < m_mapNY; }
    // A point on the far edge lies outside every cell.
    bool OnGrid(float x, float y) const {
        return HasGrid() && x >= m_mapMinX && x < m_mapMaxX && y >= m_mapMinY && y < m_mapMaxY;
    }

    // --- cells, readable from any thread
    bool IsBlocked(int x, int y) const {
        return m_map[static_cast<size_t>(Index(x, y))].load(std::memory_order_relaxed) != 0;
    }
    float Expense(int x, int y) const {
        return m_expense[static_cast<size_t>(Index(x, y))].load(std::memory_order_relaxed);
    }
    bool IsBlockedAt(int index) const {
        return m_map[static_cast<size_t>(index)].load(std::memory_order_relaxed) != 0;
    }
    float ExpenseAt(int index) const {
        return m_expense[static_cast<size_t>(index)].load(std::memory_order_relaxed);
    }
    // The level clock as the main thread last published it.
    float LevelClockS() const { return m_levelClockS.load(std::memory_order_relaxed); }
    void PublishLevelClock(float s) { m_levelClockS.store(s, std::memory_order_relaxed); }

    // --- main thread
    // One build step according to m_state (the engine does this each physics step).
    void ROVOD_BuildStep();
    // Runs build steps until the grid is ready (tools, benchmarks and tests that need it at once).
    void ROVOD_BuildNow();
    // Tests one cell; cells outside the grid are ignored. Resets the cell's extra cost.
    void TestAndMarkCell_ROVOD(int cX, int cY);
    // Re-tests every cell touching the square (pX +- radius, pY +- radius), after the terrain
    // changed there. The terrain applies its cuts in the frame's updates, so the cells are tested
    // after them (and once more a frame later, for cuts that arrive late in a frame).
    void UpdateMap_ROVOD(float pX, float pY, float radius);
    // The same for a rectangle.
    void UpdateMap_ROVOD(float minX, float minY, float maxX, float maxY);
    // Runs the re-tests waiting for the frame's end now.
    void ROVOD_ApplyMapUpdates();
    // Sets one cell directly (tests and tools that draw their own grids).
    void SetCell(int x, int y, bool blocked, float expense = 0.0f);
    // Makes an empty grid of nx x ny cells with its corner at (minX, minY), ready at once.
    void MakeGrid(float minX, float minY, int nx, int ny);

    // Path searchers reading this grid: they are stopped before it goes.
    void Register(scriptAStar* searcher);
    void Unregister(scriptAStar* searcher);

protected:
    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void allocate();
    void testCells();
    void markGravityFields();
    void retest(float minX, float minY, float maxX, float maxY);
    bool cellIsBlocked(float x, float y);

    std::unique_ptr<std::atomic<uint8_t>[]> m_map;    // true = blocked
    std::unique_ptr<std::atomic<float>[]> m_expense;  // extra cost of entering a cell
    std::atomic<float> m_levelClockS{0.0f};
    struct PendingUpdate {
        float minX, minY, maxX, maxY;
        int passesLeft;
    };
    std::vector<PendingUpdate> m_pendingUpdates;
    std::vector<scriptAStar*> m_searchers;
    AIProbe m_probe;
    std::vector<ProbeHit> m_hits;
};
