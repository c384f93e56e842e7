/*
 * Checks the polygon code without a physics world: cleaning an outline, testing points against it
 * and splitting it into convex pieces. Cleaning edits the points in place and returns false when
 * no usable polygon is left. The decomposition is judged by its properties, namely total area,
 * size and convexity of the pieces, and not by one exact split.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/convex_decomposition.h"
#include "engine/physics/polygon_outline.h"

namespace engine {
namespace {

TEST(CleanOutline, MergesNearDuplicatesAndDropsCollinearPoints) {
    std::vector<Vec2> square = {{0, 0}, {50, 0}, {100, 0}, {100, 0.2f}, {100, 100}, {0.1f, 100}, {0, 100}};
    // Seven points become four: (100, 0.2) and (0.1, 100) lie within 1.0 of a neighbour, and (50,
    // 0) is on a straight edge.
    ASSERT_TRUE(cleanOutline(square, 1.0f));
    EXPECT_EQ(square.size(), 4u);
    // Merging may shift a corner slightly, hence the margin of 50. The absolute value leaves the
    // winding open.
    EXPECT_NEAR(std::fabs(signedArea(square)), 10000.0f, 50.0f);
}

TEST(CleanOutline, RemovesAThinSpike) {
    // A spike out to (200, 50) and straight back along itself.
    std::vector<Vec2> pts = {{0, 0}, {100, 0}, {100, 50}, {200, 50.2f}, {100, 50.4f}, {100, 100}, {0, 100}};
    ASSERT_TRUE(cleanOutline(pts, 1.0f));
    for (const Vec2& p : pts) {
        EXPECT_LE(p.x, 100.5f);
    }
}

TEST(CleanOutline, RejectsDegenerateOutlines) {
    const std::vector<std::vector<Vec2>> cases = {
        {},
        {{0, 0}, {10, 0}},
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}},         // all on one line
        {{0, 0}, {0.3f, 0}, {0.3f, 0.3f}},           // smaller than the merge distance
        {{0, 0}, {10, 0}, {NAN, 5}},                 // not a number
        {{0, 0}, {100, 0}, {100, 0.1f}, {0, 0.2f}},  // a sliver with no area
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A copy, because cleaning changes its argument.
        std::vector<Vec2> pts = cases[i];
        EXPECT_FALSE(cleanOutline(pts, 1.0f)) << "case " << i;
    }
}

TEST(PointInOutline, HonoursHoles) {
    const std::vector<Vec2> outer = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The hole is wound clockwise, opposite to the outer outline.
    const std::vector<std::vector<Vec2>> holes = {{{40, 40}, {40, 60}, {60, 60}, {60, 40}}};
    EXPECT_TRUE(pointInOutline(outer, holes, {10, 10}));
    EXPECT_FALSE(pointInOutline(outer, holes, {50, 50}));
    EXPECT_FALSE(pointInOutline(outer, holes, {150, 50}));
}

float totalArea(const std::vector<std::vector<Vec2>>& pieces) {
    float a = 0.0f;
    for (const auto& p : pieces) {
        // The areas are signed, so a piece wound the wrong way lowers the sum and fails the
        // comparison too.
        a += signedArea(p);
    }
    return a;
}

bool convex(const std::vector<Vec2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero at
        // i = 0.
        const Vec2 a = p[(i + p.size() - 1) % p.size()];
        const Vec2 b = p[i];
        const Vec2 c = p[(i + 1) % p.size()];
        // Expects counter-clockwise order. The small negative limit lets straight corners and
        // rounding pass.
        if (cross(b - a, c - b) < -1e-3f) {
            return false;
        }
    }
    return true;
}

TEST(DecomposeConvex, CoversConcaveShapesWithSmallConvexPieces) {
    struct Case {
        const char* name;
        std::vector<Vec2> ccw;
        size_t minPieces;
    };
    std::vector<Vec2> star;
    for (int i = 0; i < 20; ++i) {
        // Alternating radii give ten tips with ten inward corners between them.
        const float r = (i % 2 == 0) ? 100.0f : 40.0f;
        const float a = static_cast<float>(i) * kPi / 10.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    std::vector<Vec2> circle;
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * kPi / 12.0f;
        circle.push_back({100 * std::cos(a), 100 * std::sin(a)});
    }
    const std::vector<Case> cases = {
        {"cup",
         {{-300, 0}, {300, 0}, {300, 300}, {250, 300}, {250, 50}, {-250, 50}, {-250, 300}, {-300, 300}},
         3},
        {"L", {{0, 0}, {200, 0}, {200, 50}, {50, 50}, {50, 200}, {0, 200}}, 2},
        {"star", star, 10},
        {"24-gon", circle, 3},  // convex but above the piece limit
    };
    for (const Case& c : cases) {
        const auto pieces = decomposeConvex(c.ccw, 8);
        EXPECT_GE(pieces.size(), c.minPieces) << c.name;
        // Gaps would make the sum too small and overlaps too large; 0.1 percent is left for
        // rounding.
        EXPECT_NEAR(totalArea(pieces), signedArea(c.ccw), 1e-3f * signedArea(c.ccw)) << c.name;
        for (const auto& p : pieces) {
            EXPECT_LE(p.size(), 8u) << c.name;
            EXPECT_TRUE(convex(p)) << c.name;
        }
    }
}

TEST(Triangulate, SelfIntersectingOutlineGivesUpWithoutHanging) {
    // A bow tie: cannot be clipped completely; keeps what it found.
    const std::vector<Vec2> bowTie = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};
    // Returning at all is half of the test, since clipping could otherwise loop on an outline it
    // cannot finish.
    const auto tris = triangulate(bowTie);
    EXPECT_LE(tris.size(), 6u);
}

}  // namespace
}  // namespace engine
