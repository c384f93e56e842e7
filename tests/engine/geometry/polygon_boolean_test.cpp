/*
 * Feeds small axis-aligned shapes to the polygon clipper and compares areas, piece counts and hole
 * counts with values worked out by hand. The shapes come mostly from box(), and reversePolygon
 * supplies the opposite winding. Tests that clip reuse one clipper and one `out` vector, so they
 * also show that execute replaces what an earlier call left there.
 */
#include "engine/geometry/polygon_boolean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::ClipOperation;
using engine::IntPolygon;
using engine::IntPolygonWithHoles;

namespace {

// Needs x0 < x1 and y0 < y1 for a positive area: box(0, 0, 100, 50) gives 100 * 50 = 5000.
IntPolygon box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST(PolygonBoolean, AreaAndOrientationFollowTheWinding) {
    IntPolygon p = box(0, 0, 100, 50);
    EXPECT_DOUBLE_EQ(engine::signedArea(p), 5000.0);
    EXPECT_TRUE(engine::orientation(p));
    engine::reversePolygon(p);
    EXPECT_DOUBLE_EQ(engine::signedArea(p), -5000.0);
    EXPECT_FALSE(engine::orientation(p));
    EXPECT_TRUE(engine::orientation({}));  // no area counts as positive
}

TEST(PolygonBoolean, DifferenceAndIntersectionOfOverlappingShapes) {
    engine::PolygonClipper clipper;
    std::vector<IntPolygonWithHoles> out;
    // Clockwise subject: results still come out counter-clockwise.
    IntPolygon subject = box(0, 0, 100, 100);
    engine::reversePolygon(subject);
    // The cutter reaches past the subject above and below, so no edges coincide. What is left is x
    // 0..50 by y 0..100, an area of 5000.
    ASSERT_TRUE(clipper.execute(ClipOperation::Difference, subject, box(50, -10, 150, 110), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(engine::signedArea(out[0].outer), 5000.0);
    EXPECT_TRUE(out[0].holes.empty());

    ASSERT_TRUE(clipper.execute(ClipOperation::Intersection, subject, box(50, -10, 150, 110), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(engine::signedArea(out[0].outer), 5000.0);
}

TEST(PolygonBoolean, ABiteInsideLeavesAHoleAndABandSplits) {
    engine::PolygonClipper clipper;
    std::vector<IntPolygonWithHoles> out;
    ASSERT_TRUE(clipper.execute(ClipOperation::Difference, box(0, 0, 100, 100), box(40, 40, 60, 60), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(engine::signedArea(out[0].outer), 10000.0);
    ASSERT_EQ(out[0].holes.size(), 1u);
    // The absolute value leaves the hole's winding open; 20 * 20 = 400.
    EXPECT_DOUBLE_EQ(std::fabs(engine::signedArea(out[0].holes[0])), 400.0);

    // The band takes x 40..60, leaving 0..40 and 60..100, each 40 * 100 = 4000, in either order.
    ASSERT_TRUE(clipper.execute(ClipOperation::Difference, box(0, 0, 100, 100), box(40, -10, 60, 110), out));
    ASSERT_EQ(out.size(), 2u);
    for (const IntPolygonWithHoles& piece : out)
        EXPECT_DOUBLE_EQ(engine::signedArea(piece.outer), 4000.0);

    // Everything cut away; and nothing in common.
    ASSERT_TRUE(clipper.execute(ClipOperation::Difference, box(0, 0, 10, 10), box(-5, -5, 20, 20), out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(clipper.execute(ClipOperation::Intersection, box(0, 0, 10, 10), box(50, 50, 60, 60), out));
    EXPECT_TRUE(out.empty());
}

TEST(PolygonBoolean, BadInputIsAnEmptyResultNotACrash) {
    engine::PolygonClipper clipper;
    // Starts with three stale entries, so an empty vector afterwards proves the call cleared it.
    std::vector<IntPolygonWithHoles> out(3);
    // A two-point subject has no area, which counts as success with nothing left, unlike the range
    // failure below.
    EXPECT_TRUE(clipper.execute(ClipOperation::Difference, {{0, 0}, {5, 5}}, box(0, 0, 1, 1), out));
    EXPECT_TRUE(out.empty());
    // Beyond the library's coordinate range.
    const int64_t huge = int64_t(1) << 62;
    EXPECT_FALSE(clipper.execute(ClipOperation::Difference, box(0, 0, huge, huge), box(0, 0, 1, 1), out));
    EXPECT_TRUE(out.empty());
}

TEST(PolygonBoolean, CircleTouchTest) {
    const IntPolygon p = box(0, 0, 100, 100);
    // The corner (100, 100) is sqrt(200), about 14.14, from (110, 110), so radius 14 misses and 15
    // touches.
    struct Case {
        double x, y, r;
        bool touches;
    } cases[] = {
        {50, 50, 1, true},      // inside
        {150, 50, 49, false},   // short of the edge
        {150, 50, 50, true},    // reaching the edge
        {110, 110, 14, false},  // near the corner but not at it
        {110, 110, 15, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::circleTouchesPolygon(p, c.x, c.y, c.r), c.touches)
            << c.x << "," << c.y << " r " << c.r;
}

}  // namespace
