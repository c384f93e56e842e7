/*
 * Answers path requests with an A* search on a worker thread that is started by the first request
 * and then sleeps between requests. FindPath stores the request under m_mutex and wakes
 * workerLoop, which runs search and publishes the result by setting STATE_DONE. Stop cancels and
 * joins the worker, and has to come before the grid pointer changes, because the worker reads that
 * pointer without a lock. When no route is found, the answer is the goal point alone.
 */
#include "ai/script_a_star.h"

#include <cmath>

#include "ai/script_navigation_engine.h"

scriptAStar::~scriptAStar() {
    // The worker has to be joined before the members go: destroying a joinable std::thread ends
    // the program.
    Detach();
}

void scriptAStar::SetNavigationEngine(scriptNavigationEngine* navigation) {
    if (navigation == m_scriptNavigationEngine)
        return;
    Detach();
    m_scriptNavigationEngine = navigation;
    if (navigation)
        navigation->Register(this);
}

void scriptAStar::Detach() {
    Stop();
    if (m_scriptNavigationEngine)
        m_scriptNavigationEngine->Unregister(this);
    m_scriptNavigationEngine = nullptr;
}

void scriptAStar::Stop() {
    if (m_searchThread.joinable()) {
        // Both flags are needed: m_cancel ends a search in progress, while m_quit ends a worker
        // asleep in workerLoop. Setting m_quit under the mutex keeps the wake-up from falling
        // between the worker's check and its wait.
        m_cancel.store(true, std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_one();
        m_searchThread.join();
    }
    {
        // With the worker joined, the flags are cleared for its successor; a leftover m_quit would
        // make the next worker return at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = false;
        m_requestPending = false;
    }
    m_cancel.store(false, std::memory_order_relaxed);
    // A cancelled search has no answer: the next request starts afresh.
    if (m_state.load(std::memory_order_acquire) == STATE_SEARCHING)
        m_state.store(STATE_IDLE, std::memory_order_release);
}

void scriptAStar::SetIdle() {
    int done = STATE_DONE;
    // The exchange succeeds only from STATE_DONE, so a call during a search leaves STATE_SEARCHING
    // in place.
    m_state.compare_exchange_strong(done, STATE_IDLE, std::memory_order_acq_rel);
}

void scriptAStar::answerGoalOnly() {
    m_pathX[0] = m_endXf;
    m_pathY[0] = m_endYf;
    m_pathLength = 1;
}

bool scriptAStar::FindPath(float sX, float sY, float eX, float eY) {
    if (m_state.load(std::memory_order_acquire) == STATE_SEARCHING)
        return false;
    // Relaxed ordering is enough here, since the mutex below hands the request to the worker. From
    // now until STATE_DONE the goal fields stay unchanged, because further requests are refused
    // above.
    m_state.store(STATE_SEARCHING, std::memory_order_relaxed);
    const scriptNavigationEngine* nav = m_scriptNavigationEngine;
    if (nav && nav->IsReady() && nav->OnGrid(sX, sY) && nav->OnGrid(eX, eY)) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_endXf = eX;
            m_endYf = eY;
            m_startX = scriptNavigationEngine::ToCell(sX, nav->m_mapMinX);
            m_startY = scriptNavigationEngine::ToCell(sY, nav->m_mapMinY);
            m_endX = scriptNavigationEngine::ToCell(eX, nav->m_mapMinX);
            m_endY = scriptNavigationEngine::ToCell(eY, nav->m_mapMinY);
            // The clock is noted with the request, so the 2 s limit counts from the asking.
            m_startTimeS = nav->LevelClockS();
            m_requestPending = true;
        }
        // A new worker needs no notify: m_requestPending is already set, so its first wait returns
        // immediately.
        if (!m_searchThread.joinable())
            m_searchThread = std::thread(&scriptAStar::workerLoop, this);
        else
            m_wake.notify_one();
        return false;
    }
    // No thread runs now, so the answer is written here.
    m_endXf = eX;
    m_endYf = eY;
    answerGoalOnly();
    m_state.store(STATE_DONE, std::memory_order_release);
    return true;
}

void scriptAStar::workerLoop() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_requestPending || m_quit; });
            if (m_quit)
                return;
            m_requestPending = false;
        }
        search();
        // A cancelled search leaves without STATE_DONE, and Stop puts the state back to idle after
        // the join.
        if (m_cancel.load(std::memory_order_relaxed))
            return;
        m_state.store(STATE_DONE, std::memory_order_release);
    }
}

void scriptAStar::search() {
    const scriptNavigationEngine& nav = *m_scriptNavigationEngine;
    int startX, startY, endX, endY;
    float startTimeS;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        startX = m_startX;
        startY = m_startY;
        endX = m_endX;
        endY = m_endY;
        startTimeS = m_startTimeS;
    }
    m_expanded = 0;
    const int nx = nav.m_mapNX;
    const int ny = nav.m_mapNY;
    const size_t cells = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    // Storage is resized only when the grid's cell count changes; the loop below resets every node
    // for each search, so no costs or links survive from the last one.
    if (m_mapNodes.size() != cells) {
        m_mapNodes.assign(cells, scriptMapNode{});
        m_openSet.Reserve(cells);
    }
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            scriptMapNode& n = m_mapNodes[static_cast<size_t>(x + y * nx)];
            n = scriptMapNode{};
            n.m_x = x;
            n.m_y = y;
        }
    m_openSet.Reset();

    // The start cell is not tested for being blocked, so a ship inside a blocked cell can still
    // search its way out.
    scriptMapNode* start = &m_mapNodes[static_cast<size_t>(startX + startY * nx)];
    start->m_g = 0.0f;
    start->m_inOpen = true;
    m_openSet.Add(start);
    int iterations = 0;
    while (!m_openSet.IsEmpty()) {
        if (m_cancel.load(std::memory_order_relaxed))
            return;
        // Reading the clock is spread out: the counter passes 100 on the 101st round and then
        // restarts from 0.
        if (++iterations > CLOCK_CHECK_ITERATIONS) {
            iterations = 0;
            if (nav.LevelClockS() - startTimeS > TIME_LIMIT_S)
                break;
        }
        scriptMapNode* current = m_openSet.ExtractFirst();
        current->m_inOpen = false;
        ++m_expanded;
        const int gx = endX - current->m_x;
        const int gy = endY - current->m_y;
        // Squared distances 0, 1 and 2 are the goal cell and its eight neighbours, so a goal in a
        // blocked cell can be reached from beside it. Two cells away in a straight line gives 4
        // and the search goes on.
        if (gx * gx + gy * gy < 3) {
            buildPath(current);
            return;
        }
        current->m_inClosed = true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0)
                    continue;
                const int x = current->m_x + dx;
                const int y = current->m_y + dy;
                if (x < 0 || y < 0 || x >= nx || y >= ny)
                    continue;
                const int index = x + y * nx;
                if (nav.IsBlockedAt(index))
                    continue;
                scriptMapNode& next = m_mapNodes[static_cast<size_t>(index)];
                // The expense of the entered cell is added to the step length: a diagonal step
                // into a cell of expense 3 adds about 4.41.
                const float g =
                    current->m_g + SQRT_TABLE[static_cast<size_t>(dx * dx + dy * dy)] + nav.ExpenseAt(index);
                // A node seen before is taken up again only for a strictly lower cost; m_g of an
                // unseen node is not consulted.
                if ((next.m_inClosed || next.m_inOpen) && g >= next.m_g)
                    continue;
                next.m_g = g;
                next.m_cameFrom = current;
                const float ex = static_cast<float>(endX - x);
                const float ey = static_cast<float>(endY - y);
                // The straight line in cells never exceeds the remaining step lengths, so it does
                // not overestimate as long as expenses are not negative.
                next.m_f = g + std::sqrt(ex * ex + ey * ey);
                if (next.m_inOpen) {
                    // The node is already in the heap and its m_f has just changed, so the heap
                    // must reorder it instead of adding it twice.
                    m_openSet.Update(&next);
                } else {
                    // A closed node that gets a better cost is searched again.
                    next.m_inClosed = false;
                    next.m_inOpen = true;
                    m_openSet.Add(&next);
                }
            }
    }
    // Reached when the open set runs empty or the time limit breaks the loop.
    answerGoalOnly();
}

void scriptAStar::buildPath(const scriptMapNode* last) {
    const scriptNavigationEngine& nav = *m_scriptNavigationEngine;
    m_pathX[0] = m_endXf;
    m_pathY[0] = m_endYf;
    int written = 1;
    // Follows m_cameFrom from the goal end back to the start. A chain of four cells writes five
    // points and counts four; a chain of one writes two and counts just the goal. A chain too long
    // for the arrays loses its start end.
    for (const scriptMapNode* n = last; n && written < MAX_PATH_LENGTH; n = n->m_cameFrom) {
        m_pathX[static_cast<size_t>(written)] = scriptNavigationEngine::CellCentre(n->m_x, nav.m_mapMinX);
        m_pathY[static_cast<size_t>(written)] = scriptNavigationEngine::CellCentre(n->m_y, nav.m_mapMinY);
        ++written;
    }
    // The last point written, normally the start cell, is not counted: the ship is there.
    m_pathLength = written - 1 > 1 ? written - 1 : 1;
}
