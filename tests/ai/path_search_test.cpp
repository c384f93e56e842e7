// The path search: the open list's order, routes over drawn grids, the answers without a route,
// and the hand-over between the worker thread and the main thread.
#include <cmath>
#include <set>
#include <vector>

#include "ai/script_min_heap.h"
#include "nav_fixture.h"

namespace {

TEST(OpenList, SmallestFFirstAndAmongEqualsTheLastAddedOrImproved) {
    struct Case {
        const char* what;
        std::vector<float> f;  // added in this order, node i has f[i]
        int improve = -1;      // this node's f drops to improvedF after all adds
        float improvedF = 0.0f;
        std::vector<int> expected;  // extraction order
    };
    const Case cases[] = {
        {"ascending", {1, 2, 3}, -1, 0, {0, 1, 2}},
        {"descending", {3, 2, 1}, -1, 0, {2, 1, 0}},
        {"ties: newest first", {5, 5, 5}, -1, 0, {2, 1, 0}},
        {"ties among others", {2, 1, 2, 3, 1}, -1, 0, {4, 1, 2, 0, 3}},
        {"an improved node moves up", {1, 4, 6, 9}, 3, 2, {0, 3, 1, 2}},
        {"an improved node ties as the newest", {3, 3, 7}, 2, 3, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<scriptMapNode> nodes(c.f.size());
        scriptMinHeap heap;
        heap.Reset();
        EXPECT_TRUE(heap.IsEmpty());
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i].m_x = static_cast<int>(i);
            nodes[i].m_f = c.f[i];
            heap.Add(&nodes[i]);
        }
        if (c.improve >= 0) {
            nodes[static_cast<size_t>(c.improve)].m_f = c.improvedF;
            heap.Update(&nodes[static_cast<size_t>(c.improve)]);
        }
        std::vector<int> order;
        while (!heap.IsEmpty())
            order.push_back(heap.ExtractFirst()->m_x);
        EXPECT_EQ(order, c.expected);
    }
}

class PathSearch : public NavFixture {
protected:
    // A 20 x 12 grid with its corner at the origin; cell (x, y) has its centre at 160 x + 80.
    void SetUp() override { nav->MakeGrid(0, 0, 20, 12); }
    static float c(int cell) { return 160.0f * static_cast<float>(cell) + 80.0f; }
    void wall(int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            nav->SetCell(x, y, true);
    }
    // Searches from cell s to cell e and checks the path is a chain of free neighbouring cells.
    void search(int sx, int sy, int ex, int ey) {
        ASSERT_FALSE(searcher.FindPath(c(sx), c(sy), c(ex) + 7, c(ey) - 5));
        ASSERT_TRUE(waitDone(searcher));
        ASSERT_GE(searcher.PathLength(), 1);
        EXPECT_FLOAT_EQ(searcher.PathX(0), c(ex) + 7);
        EXPECT_FLOAT_EQ(searcher.PathY(0), c(ey) - 5);
        for (int i = 1; i < searcher.PathLength(); ++i) {
            const float x = searcher.PathX(i), y = searcher.PathY(i);
            EXPECT_FALSE(nav->IsBlocked(Nav::ToCell(x, 0), Nav::ToCell(y, 0))) << "point " << i;
            if (i > 1) {
                EXPECT_LE(std::fabs(x - searcher.PathX(i - 1)), 160.0f);
                EXPECT_LE(std::fabs(y - searcher.PathY(i - 1)), 160.0f);
            }
        }
    }
    std::set<std::pair<int, int>> cells() const {
        std::set<std::pair<int, int>> out;
        for (int i = 1; i < searcher.PathLength(); ++i)
            out.insert({Nav::ToCell(searcher.PathX(i), 0), Nav::ToCell(searcher.PathY(i), 0)});
        return out;
    }
    scriptAStar searcher{nullptr};
    void attach() { searcher.SetNavigationEngine(nav); }
};

TEST_F(PathSearch, StartBesideTheGoalAnswersWithTheGoalAlone) {
    attach();
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, -1}}) {
        search(5, 5, 5 + dx, 5 + dy);
        EXPECT_EQ(searcher.PathLength(), 1) << dx << "," << dy;
        searcher.SetIdle();
    }
}

TEST_F(PathSearch, OpenGroundGivesAStraightChainEndingBesideTheStart) {
    attach();
    search(2, 5, 12, 5);
    // Points 1.. are the cells from the goal's neighbour back to the one after the start.
    EXPECT_EQ(searcher.PathLength(), 10);
    EXPECT_FLOAT_EQ(searcher.PathX(1), c(11));
    EXPECT_FLOAT_EQ(searcher.PathX(searcher.PathLength() - 1), c(3));
}

TEST_F(PathSearch, AWallIsWalkedAroundThroughItsGap) {
    attach();
    wall(10, 0, 11);
    nav->SetCell(10, 9, false);
    search(3, 2, 16, 2);
    EXPECT_TRUE(cells().count({10, 9})) << "the only way through";
}

TEST_F(PathSearch, AWallWithoutAGapLeavesTheGoalAlone) {
    attach();
    wall(10, 0, 11);
    search(3, 2, 16, 2);
    EXPECT_EQ(searcher.PathLength(), 1);
}

TEST_F(PathSearch, ABlockedGoalCellEndsAtAFreeNeighbour) {
    attach();
    nav->SetCell(15, 6, true);
    search(2, 6, 15, 6);
    ASSERT_GE(searcher.PathLength(), 2);
    const int x = Nav::ToCell(searcher.PathX(1), 0), y = Nav::ToCell(searcher.PathY(1), 0);
    EXPECT_LE(std::abs(x - 15), 1);
    EXPECT_LE(std::abs(y - 6), 1);
    EXPECT_FALSE(nav->IsBlocked(x, y));
}

TEST_F(PathSearch, CostlyCellsAreAvoidedWhenADetourIsCheaper) {
    attach();
    // A band of gravity-field cost across the straight line, free at the top.
    for (int y = 0; y <= 8; ++y)
        nav->SetCell(10, y, false, 100.0f);
    search(3, 2, 16, 2);
    for (const auto& [x, y] : cells())
        EXPECT_FLOAT_EQ(nav->Expense(x, y), 0.0f) << x << "," << y;
}

TEST_F(PathSearch, EndpointsOffTheGridOrAGridNotReadyAnswerAtOnce) {
    attach();
    struct Case {
        float sx, sy, ex, ey;
    };
    const Case cases[] = {{-1, 80, 800, 80}, {80, 80, 3200, 80}, {80, 80, 800, 1920}, {80, 80, NAN, 80}};
    for (const Case& k : cases) {
        EXPECT_TRUE(searcher.FindPath(k.sx, k.sy, k.ex, k.ey));
        EXPECT_EQ(searcher.State(), scriptAStar::STATE_DONE);
        EXPECT_EQ(searcher.PathLength(), 1);
        searcher.SetIdle();
    }
    nav->m_state = Nav::STATE_INIT_1;
    EXPECT_TRUE(searcher.FindPath(80, 80, 800, 80));
    searcher.SetIdle();
    scriptAStar alone;  // no grid at all
    EXPECT_TRUE(alone.FindPath(80, 80, 800, 80));
}

class LargeSearch : public NavFixture {
protected:
    // A 512 x 512 grid where the goal is walled in: the search has to try every reachable cell.
    void SetUp() override {
        nav->MakeGrid(0, 0, 512, 512);
        for (int k = 400; k <= 410; ++k) {
            nav->SetCell(k, 400, true);
            nav->SetCell(k, 410, true);
            nav->SetCell(400, k, true);
            nav->SetCell(410, k, true);
        }
    }
    bool start(scriptAStar& s) { return s.FindPath(100, 100, 405 * 160.0f + 80, 405 * 160.0f + 80); }
};

TEST_F(LargeSearch, ARequestWhileSearchingIsRefusedAndTheLevelClockEndsTheSearch) {
    scriptAStar searcher(nav);
    nav->PublishLevelClock(10.0f);
    EXPECT_FALSE(start(searcher));
    EXPECT_FALSE(searcher.FindPath(100, 100, 900, 900)) << "one search at a time";
    EXPECT_EQ(searcher.State(), scriptAStar::STATE_SEARCHING);
    nav->PublishLevelClock(12.5f);  // more than 2 s of level clock since the request
    ASSERT_TRUE(waitDone(searcher));
    EXPECT_EQ(searcher.PathLength(), 1);
    EXPECT_LT(searcher.LastExpandedNodes(), 512 * 512 - 200);
}

TEST_F(LargeSearch, NoRouteExhaustsTheListAndAnswersTheGoal) {
    scriptAStar searcher(nav);
    EXPECT_FALSE(start(searcher));
    ASSERT_TRUE(waitDone(searcher));
    EXPECT_EQ(searcher.PathLength(), 1);
    EXPECT_FLOAT_EQ(searcher.PathX(0), 405 * 160.0f + 80);
    EXPECT_GT(searcher.LastExpandedNodes(), 512 * 512 - 200);
}

TEST_F(LargeSearch, ASearchIsCancelledWhenItsSearcherOrItsGridGoes) {
    {
        scriptAStar searcher(nav);
        EXPECT_FALSE(start(searcher));
    }  // joined here, mid-search
    scriptAStar searcher(nav);
    EXPECT_FALSE(start(searcher));
    engine.destroyImmediate(&nav->gameObject());
    EXPECT_EQ(searcher.NavigationEngine(), nullptr);
    EXPECT_NE(searcher.State(), scriptAStar::STATE_SEARCHING);
    EXPECT_TRUE(searcher.FindPath(100, 100, 900, 900)) << "without a grid the answer is at once";
}

TEST_F(PathSearch, HandOverWhileTheMainThreadRetestsCells) {
    // The main thread keeps changing cells and reading answers while searches run; every answer
    // is complete when it is read (run under ThreadSanitizer too).
    attach();
    for (int round = 0; round < 300; ++round) {
        const int gy = round % 12;
        searcher.FindPath(c(1), c(1), c(18), c(gy));
        while (searcher.State() != scriptAStar::STATE_DONE) {
            const int x = 5 + round % 9, y = round % 11;
            nav->SetCell(x, y, !nav->IsBlocked(x, y));
            nav->PublishLevelClock(static_cast<float>(round) * 0.02f);
        }
        ASSERT_GE(searcher.PathLength(), 1);
        EXPECT_FLOAT_EQ(searcher.PathX(0), c(18));
        EXPECT_FLOAT_EQ(searcher.PathY(0), c(gy));
        searcher.SetIdle();
    }
}

}  // namespace
