/*
 * Checks that a polygon cut into grid cells covers, cell by cell, the area that an independent
 * double-precision clipping of the same outline gives. meshAreas walks a built TiledPolygon,
 * verifies its triangles, vertices and uvs and returns the area per cell; clippedAreas works out
 * the expected map from the integer outline; expectSameAreas compares the two. The outline makers
 * feed both sides, with toFloat converting for the mesh. The cut test chains update() calls on one
 * object and holds each result against a fresh build, passing the same Workspace to both.
 */
#include "engine/geometry/tiled_polygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

using engine::IntPoint;
using engine::IntPolygon;
using engine::TiledPolygon;
using engine::Vec2;

namespace {

using CellAreas = std::map<std::pair<int, int>, double>;

// The outlines used here have small integer coordinates, which a float holds exactly, so the mesh
// and the reference clipping start from the same shape.
std::vector<Vec2> toFloat(const IntPolygon& p) {
    std::vector<Vec2> out;
    for (const IntPoint& q : p)
        out.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
    return out;
}

// Area per cell of the tiled mesh, checking on the way what every cell must hold: clockwise
// triangles, vertices inside the cell, uvs inside 0..1 and indices inside the cell's range.
CellAreas meshAreas(const TiledPolygon& t, Vec2 origin, float tileSize) {
    CellAreas areas;
    const engine::TiledMesh& m = t.mesh();
    const float cellSize = t.cellSize();
    for (const TiledPolygon::Cell& c : t.cells()) {
        // The grid is laid over position plus origin, so the origin is taken off again to get the
        // cell's corner in outline coordinates. With origin x 37, cell 0 starts at x = -37.
        const float x0 = c.cx * cellSize - origin.x, y0 = c.cy * cellSize - origin.y;
        // The texture tile the cell lies in.
        const float tx = std::floor((x0 + origin.x + cellSize * 0.5f) / tileSize) * tileSize - origin.x;
        // Half a cell is added so that floor works on the cell's centre, where rounding can't slip
        // into the neighbouring tile. With tiles of 100 and cells of 50, cell 1 starts at 50, its
        // centre is 75, and it belongs to tile 0.
        const float ty = std::floor((y0 + origin.y + cellSize * 0.5f) / tileSize) * tileSize - origin.y;
        double sum = 0.0;
        for (uint32_t k = 0; k < c.indexCount; k += 3) {
            uint32_t idx[3];
            for (int j = 0; j < 3; ++j) {
                idx[j] = m.indices[c.firstIndex + k + j];
                // Indices count from the start of the whole mesh, not of the cell, so they must
                // fall within the run of vertices that the cell owns.
                EXPECT_GE(idx[j], c.firstVertex);
                EXPECT_LT(idx[j], c.firstVertex + c.vertexCount);
            }
            const double a =
                0.5 * cross(m.vertices[idx[1]] - m.vertices[idx[0]], m.vertices[idx[2]] - m.vertices[idx[0]]);
            EXPECT_LE(a, 1e-3) << "cell " << c.cx << "," << c.cy << " has a counter-clockwise triangle";
            // Clockwise triangles have negative areas, so subtracting them builds a positive
            // total. The small allowance above lets flat triangles through.
            sum -= a;
        }
        for (uint32_t v = c.firstVertex; v < c.firstVertex + c.vertexCount; ++v) {
            EXPECT_GE(m.vertices[v].x, x0 - 1e-2f);
            EXPECT_LE(m.vertices[v].x, x0 + cellSize + 1e-2f);
            EXPECT_GE(m.vertices[v].y, y0 - 1e-2f);
            EXPECT_LE(m.vertices[v].y, y0 + cellSize + 1e-2f);
            // Uvs are measured from the texture tile, not from the cell. With split 2 and a tile
            // of 100 at origin 0, the cell from x = 50 to 100 runs from u = 0.5 to 1. The clamp
            // covers vertices that rounding has put just outside the tile.
            EXPECT_NEAR(m.uvs[v].x, std::clamp((m.vertices[v].x - tx) / tileSize, 0.0f, 1.0f), 1e-4f);
            EXPECT_NEAR(m.uvs[v].y, std::clamp((m.vertices[v].y - ty) / tileSize, 0.0f, 1.0f), 1e-4f);
        }
        // Checked before the store, because a second entry for the same cell would overwrite the
        // first and hide its area.
        EXPECT_EQ(areas.count({c.cx, c.cy}), 0u) << "cell listed twice";
        areas[{c.cx, c.cy}] = sum;
    }
    return areas;
}

// The share of each cell by plain half-plane clipping in double precision: where the outline
// enters a cell more than once the clipped outline runs back and forth along the cell's side,
// which adds no area, so the area is exact however the pieces are parted (integer origin and
// cell size).
CellAreas clippedAreas(const IntPolygon& outline, IntPoint origin, int64_t tileSize) {
    struct P {
        double x, y;
    };
    // Keeps the part of the outline where side * (coordinate - bound) is at most 0: side 1 keeps
    // what lies below the bound, side -1 what lies above. Four such passes in a row cut out one
    // cell.
    const auto clip = [](const std::vector<P>& in, int axis, double bound, double side) {
        std::vector<P> out;
        for (size_t i = 0; i < in.size(); ++i) {
            const P a = in[i], b = in[(i + 1) % in.size()];
            const double da = side * ((axis ? a.y : a.x) - bound), db = side * ((axis ? b.y : b.x) - bound);
            if (da <= 0)
                out.push_back(a);
            // Both signs must be strict: a point exactly on the bound was already pushed as a
            // corner and would otherwise come out twice. For da = -30 and db = 10 the crossing is
            // at t = -30 / -40 = 0.75 of the way from a to b.
            if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
                const double t = da / (da - db);
                out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
            }
        }
        return out;
    };
    std::vector<P> poly;
    int64_t x0 = outline[0].x, x1 = x0, y0 = outline[0].y, y1 = y0;
    for (const IntPoint& p : outline) {
        poly.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Floors in floating point because integer division rounds towards zero: -250 / 100 must give
    // cell -3, not -2.
    const auto cellOf = [&](int64_t v, int64_t o) {
        return static_cast<int>(std::floor(static_cast<double>(v + o) / static_cast<double>(tileSize)));
    };
    CellAreas areas;
    // The range includes the cell of the greatest coordinate. For a square ending at x = 300 with
    // cells of 100 that is column 3, which only touches the outline; its area comes out as 0 and
    // it is not stored.
    for (int cx = cellOf(x0, origin.x); cx <= cellOf(x1, origin.x); ++cx)
        for (int cy = cellOf(y0, origin.y); cy <= cellOf(y1, origin.y); ++cy) {
            const double l = static_cast<double>(cx * tileSize - origin.x);
            const double b = static_cast<double>(cy * tileSize - origin.y);
            const std::vector<P> cell =
                clip(clip(clip(clip(poly, 0, l, -1), 0, l + tileSize, 1), 1, b, -1), 1, b + tileSize, 1);
            double a = 0.0;
            // For an empty cell size() - 1 wraps round, but the loop body does not run, so j is
            // not used. The sum is twice the signed area, hence the half and the absolute value
            // below, which also make the result independent of winding.
            for (size_t i = 0, j = cell.size() - 1; i < cell.size(); j = i++)
                a += cell[j].x * cell[i].y - cell[i].x * cell[j].y;
            if (std::fabs(a) > 0.0)
                areas[{cx, cy}] = std::fabs(a) * 0.5;
        }
    return areas;
}

// Equal up to the single-precision rounding of the mesh's own triangles.
void expectSameAreas(const CellAreas& got, const CellAreas& want, const std::string& what) {
    // A wanted cell that is absent counts as area 0, so a sliver of up to about 0.05 may be left
    // out of the mesh. The allowance grows with size: 0.07 for an area of 10000.
    for (const auto& [cell, a] : want) {
        const auto it = got.find(cell);
        EXPECT_NEAR(it == got.end() ? 0.0 : it->second, a, 0.05 + a * 2e-6)
            << what << ": cell " << cell.first << "," << cell.second;
    }
    // The second pass catches cells that exist only in `got`, which the first loop does not visit.
    // A leftover sliver is accepted there too.
    for (const auto& [cell, a] : got) {
        if (!want.count(cell)) {
            EXPECT_NEAR(a, 0.0, 0.05) << what << ": cell " << cell.first << "," << cell.second << " extra";
        }
    }
}

// Takes its argument by value, so the caller's outline keeps its order and both windings can be
// used side by side.
IntPolygon reversed(IntPolygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// A 200-point wobbly disc of radius about 1000 round (cx, cy).
IntPolygon wobblyDisc(int64_t cx, int64_t cy) {
    IntPolygon p;
    for (int i = 0; i < 200; ++i) {
        const double a = i * 2.0 * 3.14159265358979 / 200.0;
        // The two waves add at most 60 + 35, so the radius stays between 905 and 1095 before the
        // coordinates are cut to integers.
        const double r = 1000.0 + 60.0 * std::sin(7.0 * a) + 35.0 * std::sin(19.0 * a + 1.0);
        p.push_back({cx + static_cast<int64_t>(r * std::cos(a)), cy + static_cast<int64_t>(r * std::sin(a))});
    }
    return p;
}

// A comb whose teeth cross the cell line y = 100 (origin 0, cells of 100) and whose base
// runs along x = 0: each cell above the line gets several separate tooth tips.
IntPolygon comb() {
    // The base is walked to the right and the teeth back to the left. For i = 3 the outline drops
    // from y = 160 to 40 between x = 360 and 330, a notch that reaches below the line y = 100.
    IntPolygon p = {{0, 0}, {390, 0}};
    for (int i = 3; i >= 0; --i) {
        p.push_back({i * 100 + 90, 160});
        p.push_back({i * 100 + 60, 160});
        p.push_back({i * 100 + 60, 40});
        p.push_back({i * 100 + 30, 40});
        p.push_back({i * 100 + 30, 160});
        p.push_back({i * 100, 160});
    }
    p.pop_back();
    p.push_back({0, 160});
    return p;
}

IntPolygon octagon(int64_t r) {
    IntPolygon p;
    for (int i = 0; i < 8; ++i) {
        // The turn of 0.3 radians keeps the sides from running parallel to the cell lines, so
        // cells are cut at a slant.
        const double a = i * 3.14159265358979 / 4.0 + 0.3;
        p.push_back({static_cast<int64_t>(r * std::cos(a)), static_cast<int64_t>(r * std::sin(a))});
    }
    return p;
}

TEST(TiledPolygon, EachCellHoldsExactlyItsShareOfTheOutline) {
    struct Case {
        const char* name;
        IntPolygon outline;
        IntPoint origin;
        int64_t tileSize;
    };
    const IntPolygon square = {{0, 0}, {300, 0}, {300, 300}, {0, 300}};
    const Case cases[] = {
        {"inside one cell", {{10, 10}, {90, 10}, {50, 80}}, {0, 0}, 100},
        {"edges on the cell lines", square, {0, 0}, 100},
        {"either winding", reversed(square), {0, 0}, 100},
        {"shifted grid", square, {37, -12}, 100},
        {"negative cells", {{-250, -250}, {50, -250}, {50, 50}, {-250, 50}}, {0, 0}, 100},
        {"teeth across a cell line", comb(), {0, 0}, 100},
        {"teeth, reversed", reversed(comb()), {5, 3}, 100},
        {"wobbly disc", wobblyDisc(0, 0), {0, 0}, 1000},
        {"small cells", octagon(250), {11, 7}, 60},
    };
    // One workspace serves every case and both splits, so scratch data left by one outline must
    // not show in the next.
    TiledPolygon::Workspace ws;
    for (const Case& c : cases)
        for (const int split : {1, 2}) {  // a cell per texture tile, and four
            TiledPolygon t;
            const Vec2 origin{static_cast<float>(c.origin.x), static_cast<float>(c.origin.y)};
            t.build(toFloat(c.outline), origin, static_cast<float>(c.tileSize), ws, split);
            const CellAreas got = meshAreas(t, origin, static_cast<float>(c.tileSize));
            // build() takes the texture tile and the split, while clippedAreas takes the cell size
            // itself: a tile of 100 with split 2 is compared at 50. The division is exact because
            // the tile sizes above are even.
            expectSameAreas(got, clippedAreas(c.outline, c.origin, c.tileSize / split),
                            std::string(c.name) + (split == 1 ? "" : ", split"));
            double total = 0.0;
            for (const auto& [cell, a] : got)
                total += a;
            // The total is also held against the outline's own area, which does not depend on the
            // cell clipping at all.
            EXPECT_NEAR(total, std::fabs(engine::signedArea(c.outline)), 0.1 + total * 2e-6) << c.name;
        }
}

TEST(TiledPolygon, NothingDrawnForDegenerateInput) {
    TiledPolygon::Workspace ws;
    TiledPolygon t;
    const std::vector<Vec2> flat = {{0, 0}, {50, 0}, {100, 0}};
    const std::vector<Vec2> far = {{0, 0}, {1e30f, 0}, {0, 1e30f}};
    const std::vector<Vec2> triangle = {{0, 0}, {10, 0}, {0, 10}};
    for (const auto& outline : {flat, far, std::vector<Vec2>{{1, 1}}}) {
        t.build(outline, {}, 100.0f, ws);
        EXPECT_TRUE(t.mesh().indices.empty());
    }
    t.build(triangle, {}, 0.0f, ws);  // no tile size: nothing, rather than a division by zero
    EXPECT_TRUE(t.mesh().indices.empty());
    // The same object and workspace must still work after the refused builds. The triangle fits in
    // one cell, so it stays a single triangle with three indices.
    t.build(triangle, {}, 100.0f, ws);
    EXPECT_EQ(t.mesh().indices.size(), 3u);
}

// Cuts applied cell by cell give what a fresh build of the same outline gives, and the cells a
// cut did not reach keep their very vertices.
TEST(TiledPolygon, CellByCellAfterCutsEqualsAFreshBuild) {
    // The same origin twice, as integers for the reference clipping and as floats for the mesh;
    // the two must be kept equal.
    const IntPoint originI{130, -70};
    const Vec2 origin{130.0f, -70.0f};
    constexpr float kTile = 400.0f;
    constexpr int kSplit = 2;  // cells of 200
    IntPolygon outline = wobblyDisc(0, 0);
    TiledPolygon::Workspace ws;
    TiledPolygon incremental;
    incremental.build(toFloat(outline), origin, kTile, ws, kSplit);
    engine::PolygonClipper clipper;
    std::vector<engine::IntPolygonWithHoles> pieces;
    struct Cut {
        int64_t x, y, r;
    };
    // At the rim, on a cell corner, wholly inside (twice), then a trench of bites from rim to
    // rim that splits the disc in two.
    const Cut cuts[] = {{1050, 0, 100}, {270, 470, 150}, {-400, -300, 120}, {-400, -300, 120}, {0, -900, 250},
                        {0, -450, 250}, {0, 0, 250},     {0, 450, 250},     {0, 900, 250}};
    size_t splits = 0;
    for (const Cut& cut : cuts) {
        IntPolygon circle;
        for (int i = 0; i < 16; ++i) {
            const double a = i * 3.14159265358979 / 8.0;
            circle.push_back({cut.x + static_cast<int64_t>(cut.r * std::cos(a)),
                              cut.y + static_cast<int64_t>(cut.r * std::sin(a))});
        }
        // Each cut starts from the outline the previous one left, so changes add up and
        // `incremental` goes through the whole chain of updates.
        ASSERT_TRUE(clipper.execute(engine::ClipOperation::Difference, outline, circle, pieces));
        ASSERT_FALSE(pieces.empty());
        const auto boxOf = [](const IntPolygon& p, engine::TileBox& b) {
            for (const IntPoint& q : p) {
                const Vec2 v{static_cast<float>(q.x), static_cast<float>(q.y)};
                b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y)};
                b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y)};
            }
        };
        // Starts inside out, so the first point visited sets both corners.
        engine::TileBox changed{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        boxOf(circle, changed);
        // Pieces other than the first are dropped from the outline, so the ground they covered
        // changes as well and must be inside the box given to update().
        for (size_t j = 1; j < pieces.size(); ++j)
            boxOf(pieces[j].outer, changed);
        splits += pieces.size() - 1;

        // Copied before the update, to compare the vertices of untouched cells afterwards.
        const TiledPolygon before = incremental;
        // Only the outer outline is carried on. A cut wholly inside, such as the one at (270, 470)
        // with radius 150, leaves a hole that is ignored here, so the outer shape stays as it was.
        outline = pieces[0].outer;
        incremental.update(toFloat(outline), origin, kTile, changed, ws, kSplit);
        TiledPolygon fresh;
        fresh.build(toFloat(outline), origin, kTile, ws, kSplit);
        const std::string what = "cut at " + std::to_string(cut.x) + "," + std::to_string(cut.y);
        expectSameAreas(meshAreas(incremental, origin, kTile), meshAreas(fresh, origin, kTile), what);
        expectSameAreas(meshAreas(incremental, origin, kTile), clippedAreas(outline, originI, 200), what);
        EXPECT_LE(incremental.cellsMade(), fresh.cellsMade()) << what;
        // The first bite spans x 950..1150 and y -100..100. With the origin added and cells of 200
        // that is columns 5 to 6 and rows -1 to 0, four cells at most out of a disc about ten
        // cells across.
        if (&cut == &cuts[0]) {
            EXPECT_LT(incremental.cellsMade(), fresh.cellsMade() / 2);
        }

        // Untouched cells: the same vertices and uvs, in the same order.
        const float inv = 1.0f / (kTile / kSplit);
        const int dx0 = static_cast<int>(std::floor((changed.min.x + origin.x) * inv));
        const int dx1 = static_cast<int>(std::floor((changed.max.x + origin.x) * inv));
        const int dy0 = static_cast<int>(std::floor((changed.min.y + origin.y) * inv));
        const int dy1 = static_cast<int>(std::floor((changed.max.y + origin.y) * inv));
        for (const TiledPolygon::Cell& old : before.cells()) {
            // Cells inside the box, both ends included, may have been rebuilt with other vertices;
            // their areas were already compared above.
            if (dx0 <= old.cx && old.cx <= dx1 && dy0 <= old.cy && old.cy <= dy1)
                continue;
            // Looked up by cell coordinates, because a cell's place in the list may shift when
            // others come or go.
            const TiledPolygon::Cell* now = nullptr;
            for (const TiledPolygon::Cell& c : incremental.cells())
                if (c.cx == old.cx && c.cy == old.cy)
                    now = &c;
            ASSERT_NE(now, nullptr) << what;
            ASSERT_EQ(now->vertexCount, old.vertexCount);
            ASSERT_EQ(now->indexCount, old.indexCount);
            for (uint32_t v = 0; v < old.vertexCount; ++v) {
                EXPECT_EQ(incremental.mesh().vertices[now->firstVertex + v],
                          before.mesh().vertices[old.firstVertex + v]);
                EXPECT_EQ(incremental.mesh().uvs[now->firstVertex + v],
                          before.mesh().uvs[old.firstVertex + v]);
            }
            // Compared relative to each cell's first vertex: a kept cell may sit elsewhere in the
            // new buffers, which changes its absolute indices but not its triangles.
            for (uint32_t k = 0; k < old.indexCount; ++k)
                EXPECT_EQ(incremental.mesh().indices[now->firstIndex + k] - now->firstVertex,
                          before.mesh().indices[old.firstIndex + k] - old.firstVertex);
        }
    }

    // The pieces beyond the first add up to one over all nine cuts: the trench parts the disc a
    // single time.
    EXPECT_EQ(splits, 1u);

    // Moved or given another tile size, the piece is built afresh whatever `changed` says.
    const engine::TileBox nothing{{5000, 5000}, {5001, 5001}};
    for (const auto& [o, tile] : {std::pair{Vec2{131.0f, -70.0f}, kTile}, std::pair{origin, 300.0f}}) {
        incremental.update(toFloat(outline), o, tile, nothing, ws, kSplit);
        TiledPolygon fresh;
        fresh.build(toFloat(outline), o, tile, ws, kSplit);
        expectSameAreas(meshAreas(incremental, o, tile), meshAreas(fresh, o, tile), "moved");
    }

    // A box that is no place at all (not a number) keeps nothing either.
    const float nan = std::nanf("");
    // Goes back to the full disc first: the current outline is only a part of it, so any old cell
    // wrongly kept would show up as extra area.
    incremental.build(toFloat(wobblyDisc(0, 0)), origin, kTile, ws, kSplit);
    incremental.update(toFloat(outline), origin, kTile, {{nan, nan}, {nan, nan}}, ws, kSplit);
    expectSameAreas(meshAreas(incremental, origin, kTile), clippedAreas(outline, originI, 200), "no place");
}

}  // namespace
