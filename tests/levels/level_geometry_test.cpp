// The measures the shipped-level checks rely on must themselves see a closed cave, a pad in
// mid-air and a piece that folds over itself; otherwise those checks would pass anything.
#include "level_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "loaded_level.h"

namespace {

using namespace level_geometry;

// A 4000 x 2000 box of border stone with a wall in the middle; gap is the opening (from the
// floor up) left under the wall.
std::string twoRooms(int gap) {
    std::string s = "cam;0;0;1600;scr;1;1;gra;40;bim;0;bgm;3;";
    s += "a0+;0;-1000;2;0;4;-2000;-1100;2000;-1100;2000;-900;-2000;-900;";
    s += "a0+;0;1000;2;0;4;-2000;900;2000;900;2000;1100;-2000;1100;";
    s += "a0+;-2000;0;2;0;4;-2100;-1100;-1900;-1100;-1900;1100;-2100;1100;";
    s += "a0+;2000;0;2;0;4;1900;-1100;2100;-1100;2100;1100;1900;1100;";
    const int bottom = -900 + gap;
    s += "aA;-100;" + std::to_string(bottom) + ";2;0;4;0;0;200;0;200;" + std::to_string(2000 - gap) + ";0;" +
         std::to_string(2000 - gap) + ";";
    s += "a1;-1500;0;a2;1500;-892;0;50;b;1645;-862;";
    return s;
}

TEST(LevelGeometry, FloodFillFindsTheWayOnlyThroughAnOpeningAShipFits) {
    struct Case {
        int gap;
        bool reached;
    } cases[] = {{0, false}, {120, false}, {480, true}, {1200, true}};
    for (const Case& c : cases) {
        const LoadedLevel level = loadLevel(twoRooms(c.gap));
        ASSERT_TRUE(level.ok) << level.error;
        ASSERT_EQ(level.spawnPoints.size(), 1u);
        ASSERT_EQ(level.bases.size(), 1u);
        const CoarseGrid grid(level, 160.0f);
        const auto seen = grid.reach(level.spawnPoints[0].position);
        const engine::Vec2 base = level.bases[0].position;
        EXPECT_EQ(grid.reachedAbove(seen, base, 400.0f), c.reached) << "gap " << c.gap;
    }
}

TEST(LevelGeometry, AStartInsideRockReachesNothing) {
    const LoadedLevel level = loadLevel(twoRooms(480));
    const CoarseGrid grid(level, 160.0f);
    const auto seen = grid.reach({0.0f, 500.0f});  // inside the middle wall
    EXPECT_FALSE(grid.reached(seen, {0.0f, 500.0f}));
    EXPECT_FALSE(grid.reached(seen, {1500.0f, 0.0f}));
}

TEST(LevelGeometry, RectanglesTouchOutlinesByCornerEdgeOrContainment) {
    const Outline square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    struct Case {
        engine::Vec2 min, max;
        bool touches;
    } cases[] = {
        {{10, 10}, {20, 20}, true},       // inside the outline
        {{-50, -50}, {150, 150}, true},   // the outline inside the rectangle
        {{90, -50}, {95, 150}, true},     // a bar crossing it, no corner inside either
        {{100, 100}, {120, 120}, true},   // corner to corner
        {{101, 0}, {120, 100}, false},    // beside it
        {{-20, 120}, {200, 130}, false},  // above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(rectTouchesOutline(c.min, c.max, square), c.touches)
            << c.min.x << "," << c.min.y << " - " << c.max.x << "," << c.max.y;
}

TEST(LevelGeometry, AFoldedOutlineIsNotSimple) {
    EXPECT_FALSE(selfIntersects({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
    EXPECT_TRUE(selfIntersects({{0, 0}, {100, 100}, {100, 0}, {0, 100}}));            // a bow tie
    EXPECT_TRUE(selfIntersects({{0, 0}, {200, 0}, {200, 100}, {100, 0}, {0, 100}}));  // a vertex on an edge
}

}  // namespace
