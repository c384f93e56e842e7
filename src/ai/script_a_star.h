#pragma once
// One AI pilot's path searcher: an A* search over the navigation grid, run on a worker thread of
// its own, handing back waypoints from the goal towards the start.
//
// Hand-over: the main thread asks (FindPath) only while no search runs; the worker writes the
// path and its length and then sets STATE_DONE with release ordering; the main thread reads the
// path only after it has seen STATE_DONE with acquire ordering, and sets STATE_IDLE when it has
// copied it. A search gives up after 2 s of level clock, and is cancelled when the searcher or
// its grid goes (the worker is joined then, so no thread outlives its scene).
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ai/script_map_node.h"
#include "ai/script_min_heap.h"

class scriptNavigationEngine;

class scriptAStar {
public:
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_SEARCHING = 1;
    static constexpr int STATE_DONE = 2;
    static constexpr int STATE_NO_ROUTE = 3;  // kept for the numbering; a search without a route ends DONE
    static constexpr int MAX_PATH_LENGTH = 2048;
    static constexpr float TIME_LIMIT_S = 2.0f;
    static constexpr int CLOCK_CHECK_ITERATIONS = 100;
    // Cost of a step, indexed by dx^2 + dy^2.
    static constexpr std::array<float, 3> SQRT_TABLE = {0.0f, 1.0f, 1.4142135f};

    scriptAStar() = default;
    explicit scriptAStar(scriptNavigationEngine* navigation) { SetNavigationEngine(navigation); }
    ~scriptAStar();
    scriptAStar(const scriptAStar&) = delete;
    scriptAStar& operator=(const scriptAStar&) = delete;

    // Main thread. The grid this searcher reads; it registers there so the grid can stop it.
    void SetNavigationEngine(scriptNavigationEngine* navigation);
    scriptNavigationEngine* NavigationEngine() const { return m_scriptNavigationEngine; }

    // Main thread. Starts a search from world point s to world point e. False when a search was
    // started, or one still runs (nothing is done then); true when the answer (the goal point
    // alone) is ready at once: no grid, the grid not built yet, or an endpoint off the grid.
    bool FindPath(float sX, float sY, float eX, float eY);
    int State() const { return m_state.load(std::memory_order_acquire); }
    // Main thread, after the path was copied: ready for the next request.
    void SetIdle();
    // Stops a running search and the worker (it is joined); the searcher can search again.
    void Stop();
    // The grid is going: stop, and forget it.
    void Detach();

    // The answer, valid while State() is STATE_DONE: goal first.
    int PathLength() const { return m_pathLength; }
    float PathX(int i) const { return m_pathX[static_cast<size_t>(i)]; }
    float PathY(int i) const { return m_pathY[static_cast<size_t>(i)]; }

    // Search statistics of the last search (for the measuring tools).
    int LastExpandedNodes() const { return m_expanded; }

private:
    void workerLoop();
    void search();
    void buildPath(const scriptMapNode* last);
    void answerGoalOnly();

    scriptNavigationEngine* m_scriptNavigationEngine = nullptr;
    std::atomic<int> m_state{STATE_IDLE};

    // The request: written by the main thread under m_mutex before the worker is woken.
    int m_startX = 0;
    int m_startY = 0;
    int m_endX = 0;
    int m_endY = 0;
    float m_endXf = 0.0f;
    float m_endYf = 0.0f;
    float m_startTimeS = 0.0f;

    // The worker's own: only it touches these while a search runs.
    std::vector<scriptMapNode> m_mapNodes;
    scriptMinHeap m_openSet;
    std::array<float, MAX_PATH_LENGTH> m_pathX{};
    std::array<float, MAX_PATH_LENGTH> m_pathY{};
    int m_pathLength = 0;
    int m_expanded = 0;

    std::thread m_searchThread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requestPending = false;  // guarded by m_mutex
    bool m_quit = false;            // guarded by m_mutex
    std::atomic<bool> m_cancel{false};
};
