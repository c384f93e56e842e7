// The flat shape builders: each shape appended after another must index only its own vertices,
// leave none unused, and cover exactly its area with triangles of one winding (a fan that folds
// over itself, a ring left open or a slice missing its last step all show as a wrong area).
#include "engine/render/mesh_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace engine {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Signed area of the triangle whose first index is at t: positive when counterclockwise, negative
// when clockwise. Only x and y count, so flatness in z needs its own check.
float triangleArea(const Mesh& m, size_t t) {
    const Vec3 a = m.vertices[m.indices[t]];
    const Vec3 b = m.vertices[m.indices[t + 1]];
    const Vec3 c = m.vertices[m.indices[t + 2]];
    return 0.5f * cross(b.xy() - a.xy(), c.xy() - a.xy());
}

struct ShapeCase {
    std::string name;
    std::function<void(Mesh&)> append;
    // Exact area of the polygon with the given segment count, not of the smooth curve it
    // approximates.
    double area;
};

TEST(MeshShapesTest, EachShapeIndexesOnlyItsOwnVerticesAndCoversItsAreaOnce) {
    const double pi = 3.14159265358979;
    const ShapeCase cases[] = {
        {"convex pentagon",
         [](Mesh& m) {
             // The outline is listed counterclockwise; its shoelace sum is 12 + 19 + 11 = 42, so
             // the area is 21.
             appendConvex(m, {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, kRed);
         },
         // Shoelace of the outline.
         0.5 * ((0 * 0 - 4 * 0) + (4 * 3 - 5 * 0) + (5 * 5 - 2 * 3) + (2 * 3 - (-1) * 5) + (-1 * 0 - 0 * 3))},
        {"rect", [](Mesh& m) { appendRect(m, -1, 2, 3, 7, kRed); }, 4.0 * 5.0},
        {"band",
         [](Mesh& m) {
             // From (1, 1) to (4, 5) is a 3-4-5 triangle, so the band is 5 long and 2 wide.
             appendBand(m, {1, 1}, {4, 5}, 2, kRed);
         },
         5.0 * 2.0},
        {"ellipse",
         [](Mesh& m) {
             // A fan of n segments has area n / 2 x rx x ry x sin(2 pi / n), here about 24.5
             // against 25.1 for the smooth ellipse.
             appendEllipse(m, {3, -2}, 4, 2, kRed, 16);
         },
         8.0 * 4 * 2 * std::sin(2 * pi / 16)},
        {"half ellipse slice",
         [](Mesh& m) {
             // Ten segments share half a turn, so each spans pi / 10 instead of the full ellipse's
             // 2 pi / n.
             appendEllipse(m, {0, 0}, 3, 2, kRed, 10, 0.0f, kTau * 0.5f);
         },
         5.0 * 3 * 2 * std::sin(pi / 10)},
        {"quarter slice not from zero",
         [](Mesh& m) {
             // The last two arguments are start and end angles, not start and sweep: six segments
             // from a quarter to half a turn span pi / 12 each.
             appendEllipse(m, {1, 1}, 2, 2, kRed, 6, kTau * 0.25f, kTau * 0.5f);
         },
         3.0 * 4 * std::sin(pi / 12)},
        {"circle",
         [](Mesh& m) {
             appendCircle(m, {-5, 5}, 3, kRed, 12);
         },
         6.0 * 9 * std::sin(2 * pi / 12)},
        {"disc",
         [](Mesh& m) {
             appendDisc(m, {2, 2}, 3, kRed, kBlue, 20);
         },
         10.0 * 9 * std::sin(2 * pi / 20)},
        {"star",
         [](Mesh& m) {
             // Six points make twelve triangles between centre, tip and notch, each 0.5 x 3 x 1.5
             // x sin(pi / 6), which adds up to 13.5.
             appendStar(m, {0, 0}, 6, 3, 1.5f, kRed, kBlue);
         },
         6.0 * 3 * 1.5 * std::sin(pi / 6)},
        {"ring",
         [](Mesh& m) {
             // The outer 24-sided polygon less the inner one, so the squared radii subtract: 25 -
             // 9.
             appendRing(m, {1, -1}, 5, 3, kRed, kBlue, 24);
         },
         12.0 * (25 - 9) * std::sin(2 * pi / 24)},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        // Something already in the mesh, so a shape that forgets its base shows.
        appendRect(mesh, 100, 100, 101, 101, kBlue);
        // Everything from these two positions on belongs to the shape under test; the rectangle
        // before them is left out of the sums.
        const size_t firstVertex = mesh.vertices.size();
        const size_t firstIndex = mesh.indices.size();
        c.append(mesh);

        ASSERT_TRUE(mesh.valid());
        EXPECT_EQ(mesh.colors.size(), mesh.vertices.size());
        // Without this, a shape that added nothing would skip the loop and pass the winding check
        // with both counts at zero.
        ASSERT_GT(mesh.indices.size(), firstIndex);
        std::set<uint32_t> used;
        double area = 0.0;
        int clockwise = 0, counterClockwise = 0;
        for (size_t t = firstIndex; t < mesh.indices.size(); t += 3) {
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_GE(mesh.indices[t + k], firstVertex);
                used.insert(mesh.indices[t + k]);
            }
            const float a = triangleArea(mesh, t);
            // Also keeps the winding count meaningful, since a triangle of zero area would be
            // counted as clockwise below.
            EXPECT_GT(std::fabs(a), 1e-4f) << "degenerate triangle at " << t;
            (a > 0 ? counterClockwise : clockwise)++;
            // Absolute values make an overlapping or folded triangle add to the total. Signed
            // areas could cancel and hide it.
            area += std::fabs(a);
        }
        EXPECT_TRUE(clockwise == 0 || counterClockwise == 0)
            << clockwise << " cw, " << counterClockwise << " ccw";
        // A set counts each vertex once however many triangles share it. As no index may lie below
        // firstVertex, equal counts mean every added vertex is used.
        EXPECT_EQ(used.size(), mesh.vertices.size() - firstVertex) << "vertices no triangle uses";
        // The tolerance is 0.1 percent of the area, far less than one missing segment of the
        // 24-sided ring, which would take away about 4 percent.
        EXPECT_NEAR(area, c.area, 1e-3 * c.area);
        for (const Vec3& v : mesh.vertices)
            EXPECT_EQ(v.z, 0.0f);
    }
}

TEST(MeshShapesTest, RadialShapesBlendFromTheCentreColourToTheRimColour) {
    const Vec2 centre{2, 3};
    const struct {
        const char* name;
        std::function<void(Mesh&)> append;
        // Radius at which red is expected: the centre vertex of a fan, or the inner edge of the
        // ring. The ring takes its outer colour before its inner one, so its case passes blue
        // first.
        float innermost;
    } cases[] = {
        {"disc", [&](Mesh& m) { appendDisc(m, centre, 4, kRed, kBlue, 12); }, 0.0f},
        {"star", [&](Mesh& m) { appendStar(m, centre, 5, 4, 2, kRed, kBlue); }, 0.0f},
        {"ring", [&](Mesh& m) { appendRing(m, centre, 4, 2, kBlue, kRed, 12); }, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        c.append(mesh);
        ASSERT_FALSE(mesh.vertices.empty());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            // Red on the innermost vertices only, blue on every other.
            const float r = (mesh.vertices[i].xy() - centre).magnitude();
            // Compared with a tolerance because rim positions carry float rounding. The star's
            // notches at radius 2 are not innermost and must be blue.
            const bool innermost = std::fabs(r - c.innermost) < 1e-4f;
            EXPECT_EQ(mesh.colors[i], innermost ? kRed : kBlue) << "vertex " << i << " at r " << r;
        }
    }
}

TEST(MeshShapesTest, StarTipsAlternateWithNotchesFromATipOnPlusX) {
    Mesh mesh;
    appendStar(mesh, {1, 1}, 4, 3, 1, kRed, kBlue);
    // One centre vertex plus a tip and a notch for each of the four points. Odd indices are tips,
    // and vertex 1 lies at (1 + 3, 1).
    ASSERT_EQ(mesh.vertices.size(), 9u);
    for (size_t k = 1; k < mesh.vertices.size(); ++k) {
        const float r = (mesh.vertices[k].xy() - Vec2{1, 1}).magnitude();
        EXPECT_NEAR(r, k % 2 == 1 ? 3.0f : 1.0f, 1e-5f) << "rim point " << k - 1;
    }
    EXPECT_NEAR(mesh.vertices[1].x, 4.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[1].y, 1.0f, 1e-5f);
}

TEST(MeshShapesTest, QuadStripJoinsNeighbouringPairsAndClosesOnlyWhenAsked) {
    // Three pairs along x: two unit squares open, and closed the last pair joins the first.
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        Mesh mesh;
        appendRect(mesh, 9, 9, 10, 10, kBlue);
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (float x : {0.0f, 1.0f, 2.0f})
            for (float y : {0.0f, 1.0f}) {
                // The strip expects the two vertices of a pair side by side in the list, so y
                // varies fastest: (0, 0), (0, 1), (1, 0) and so on.
                mesh.vertices.emplace_back(x, y, 0.0f);
                mesh.colors.push_back(kRed);
            }
        const size_t before = mesh.indices.size();
        appendQuadStripIndices(mesh, first, 3, closed);
        ASSERT_TRUE(mesh.valid());
        // Each joined pair of neighbours costs two triangles, six indices: two joins when open,
        // three when closed.
        EXPECT_EQ(mesh.indices.size() - before, closed ? 18u : 12u);
        double area = 0.0;
        for (size_t t = before; t < mesh.indices.size(); t += 3)
            area += std::fabs(triangleArea(mesh, t));
        // Closing back from x = 2 to x = 0 folds over both squares: two more units of area.
        EXPECT_NEAR(area, closed ? 4.0 : 2.0, 1e-5);
        for (size_t i = before; i < mesh.indices.size(); ++i)
            EXPECT_GE(mesh.indices[i], first);
    }
}

TEST(MeshShapesTest, TooFewPointsOrSegmentsAddNoTriangles) {
    const struct {
        const char* name;
        std::function<void(Mesh&)> append;
    } cases[] = {
        {"ellipse of no segments",
         [](Mesh& m) {
             appendEllipse(m, {0, 0}, 1, 1, kRed, 0);
         }},
        {"disc of two segments",
         [](Mesh& m) {
             appendDisc(m, {0, 0}, 1, kRed, kRed, 2);
         }},
        {"star of one point",
         [](Mesh& m) {
             appendStar(m, {0, 0}, 1, 2, 1, kRed, kRed);
         }},
        {"ring of two segments",
         [](Mesh& m) {
             appendRing(m, {0, 0}, 2, 1, kRed, kRed, 2);
         }},
        {"strip of one pair", [](Mesh& m) { appendQuadStripIndices(m, 0, 1, true); }},
        {"convex of two points",
         [](Mesh& m) {
             appendConvex(m, {{0, 0}, {1, 1}}, kRed);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        // Two vertices give the one-pair strip a real pair to refer to. Closing that strip would
        // only join the pair to itself, so it must add nothing either.
        mesh.vertices.emplace_back(0.0f, 0.0f, 0.0f);
        mesh.vertices.emplace_back(1.0f, 0.0f, 0.0f);
        mesh.colors.assign(2, kBlue);
        c.append(mesh);
        EXPECT_TRUE(mesh.indices.empty());
        EXPECT_TRUE(mesh.valid());
        // Whether a refused shape leaves vertices behind is not fixed here, only that colours stay
        // matched to them.
        EXPECT_EQ(mesh.colors.size(), mesh.vertices.size());
    }
}

}  // namespace
}  // namespace engine
