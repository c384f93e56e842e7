/*
 * Checks triangulation and the cutting of triangles into texture cells by area: the triangles'
 * signed areas must add up to the area of the shape, and their winding must match it. polygonArea
 * gives the reference value for an outline, while trianglesArea sums an index list and counts
 * triangles that turn the wrong way. Degenerate shapes are held to looser rules, such as an upper
 * limit on the number of indices.
 */
#include "engine/geometry/triangulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/geometry/tiling.h"

using engine::Vec2;

namespace {

double polygonArea(const std::vector<Vec2>& p) {
    double a = 0.0;
    // j trails i by one and starts at the last point, so the closing edge is included. The result
    // is positive for counter-clockwise outlines.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return a * 0.5;
}

// Sum of the triangles' signed areas; all of one sign when the winding is kept.
double trianglesArea(const std::vector<Vec2>& p, const std::vector<uint32_t>& idx, int* wrongSign,
                     double sign) {
    double sum = 0.0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const double a = 0.5 * cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
        // `sign` may be any number with the wanted sign; one caller passes the area itself. Flat
        // triangles give a product near 0 and are not counted. The counter is added to, so the
        // caller must set it to 0 first.
        if (a * sign < -1e-6)
            ++*wrongSign;
        sum += a;
    }
    return sum;
}

// A comb: a concave outline with many reflex corners.
std::vector<Vec2> comb(int teeth) {
    // Each tooth adds four points and the closing edge three, so comb(25) has 4 * 25 + 3 = 103
    // points and should give 101 triangles, or 303 indices.
    std::vector<Vec2> p;
    for (int i = 0; i < teeth; ++i) {
        p.push_back({float(i * 20), 0});
        p.push_back({float(i * 20 + 10), 0});
        p.push_back({float(i * 20 + 10), -40});
        p.push_back({float(i * 20 + 20), -40});
    }
    p.push_back({float(teeth * 20), 0});
    p.push_back({float(teeth * 20), 30});
    p.push_back({0, 30});
    return p;
}

TEST(Triangulate, SimplePolygonsOfEitherWindingGiveNMinusTwoTriangles) {
    engine::Triangulator tri;
    std::vector<std::vector<Vec2>> shapes = {
        {{0, 0}, {10, 0}, {0, 10}},
        {{0, 0}, {100, 0}, {100, 100}, {50, 20}, {0, 100}},  // a deep notch
        comb(25),
    };
    std::vector<Vec2> star;
    for (int i = 0; i < 40; ++i) {
        // Points alternate between radius 100 and 40. The step of 0.15708 is a fortieth of a full
        // turn, so the star closes evenly.
        const float r = i % 2 ? 40.0f : 100.0f;
        star.push_back({r * std::cos(i * 0.15708f), r * std::sin(i * 0.15708f)});
    }
    shapes.push_back(star);
    // Copied on purpose: the second round reverses the shape in place.
    for (std::vector<Vec2> shape : shapes) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            if (reversed)
                std::reverse(shape.begin(), shape.end());
            std::vector<uint32_t> idx;
            EXPECT_TRUE(tri.triangulate(shape, idx));
            EXPECT_EQ(idx.size(), 3 * (shape.size() - 2));
            const double area = polygonArea(shape);
            int wrong = 0;
            EXPECT_NEAR(trianglesArea(shape, idx, &wrong, area), area, std::fabs(area) * 1e-5);
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(Triangulate, DegenerateInputGivesWhatItCanWithoutCrashing) {
    engine::Triangulator tri;
    std::vector<uint32_t> idx;
    EXPECT_FALSE(tri.triangulate({{0, 0}, {1, 1}}, idx));
    EXPECT_TRUE(idx.empty());
    // Outlines that cross themselves: whatever can be clipped, never a hang.
    tri.triangulate({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-5, 20}, {20, -20}}, idx);
    // Six points make at most 6 - 2 = 4 triangles, hence 12 indices; how many are clipped from a
    // crossing outline is left open.
    EXPECT_LE(idx.size(), 12u);
    EXPECT_EQ(idx.size() % 3, 0u);
    std::vector<uint32_t> bowTie;
    tri.triangulate({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, bowTie);
    EXPECT_LE(bowTie.size(), 6u);
    for (uint32_t i : idx)
        EXPECT_LT(i, 6u);
    // Collinear points and a repeated point are clipped like any other corner.
    idx.clear();
    EXPECT_TRUE(tri.triangulate({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}, idx));
    // Six points give four triangles even here, since the collinear and the repeated point each
    // use up a triangle without area.
    EXPECT_EQ(idx.size(), 12u);
}

TEST(Tiling, CellsCoverTheTrianglesWithUvsInsideEachCell) {
    const std::vector<Vec2> pts = {{-30, -10}, {170, -10}, {170, 90}, {-30, 90}};
    const std::vector<uint32_t> idx = {0, 2, 1, 0, 3, 2};  // clockwise, as terrain is drawn
    engine::TiledMesh out;
    // The origin shifts the cell lines against the shape: its left side is at world x = 970,
    // inside the cell 950..1000, so partly covered cells are tested too.
    const Vec2 origin{1000, 500};
    engine::tileTriangles(pts, idx, origin, 50.0f, out);
    ASSERT_EQ(out.vertices.size(), out.uvs.size());
    int wrong = 0;
    // The shape measures 200 by 100; the sum is negative because the triangles are clockwise.
    EXPECT_NEAR(trianglesArea(out.vertices, out.indices, &wrong, -1.0), -20000.0, 0.5);
    EXPECT_EQ(wrong, 0);
    for (size_t i = 0; i < out.vertices.size(); ++i) {
        // The uv is the world position within its cell.
        const Vec2 w = out.vertices[i] + origin;
        const float cu = w.x / 50.0f - std::floor(w.x / 50.0f), cv = w.y / 50.0f - std::floor(w.y / 50.0f);
        EXPECT_GE(out.uvs[i].x, 0.0f);
        EXPECT_LE(out.uvs[i].x, 1.0f);
        // On a cell line the fraction is 0 while the uv may be 1, depending on which cell the
        // vertex belongs to, so a difference close to 1 is accepted as well.
        EXPECT_TRUE(std::fabs(out.uvs[i].x - cu) < 1e-3 ||
                    std::fabs(std::fabs(out.uvs[i].x - cu) - 1.0f) < 1e-3);
        EXPECT_TRUE(std::fabs(out.uvs[i].y - cv) < 1e-3 ||
                    std::fabs(std::fabs(out.uvs[i].y - cv) - 1.0f) < 1e-3);
    }
    engine::tileTriangles(pts, idx, origin, 0.0f, out);
    EXPECT_TRUE(out.indices.empty());
}

// A piece far beyond any playfield (a position another device sent) is left undrawn; its cell
// numbers do not fit an int.
TEST(Tiling, TrianglesBeyondAnyPlayfieldAreLeftOut) {
    const std::vector<Vec2> pts = {{0, 0}, {100, 0}, {100, 100}};
    const std::vector<uint32_t> idx = {0, 2, 1};
    engine::TiledMesh out;
    // Too far in x, in y, and in both. The last gives 6e10 / 50 = 1.2e9, which a 32-bit int could
    // still hold, and it must be left out too.
    for (const Vec2 origin : {Vec2{-3.3e35f, 0}, Vec2{0, 1e30f}, Vec2{6e10f, 6e10f}}) {
        engine::tileTriangles(pts, idx, origin, 50.0f, out);
        EXPECT_TRUE(out.indices.empty());
    }
}

}  // namespace
