/*
 * Answers shape questions about a level with sign tests on points, segments and closed outlines,
 * then builds a grid of open and blocked cells from those answers. The grid's constructor marks
 * each cell that solid land overlaps or that lies near a star. A flood fill from a starting point
 * then yields a separate map of reached cells, which the two lookup methods read. Such a map is
 * only meaningful with the grid that made it, because both share the row-by-row index j * width +
 * i.
 */
#include "level_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/identifiers/land_types.h"
#include "common/identifiers/physics_object_types.h"

namespace level_geometry {

namespace {

// Positive when b lies to the left of the line from o to a, negative to the right, and 0 when the
// three are in line. For o (0,0), a (1,0), b (0,1) it gives 1.
float cross(engine::Vec2 o, engine::Vec2 a, engine::Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Checks only the bounding box of a and b, so the answer holds only for a point already known to
// be in line with them.
bool onSegment(engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

float distanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 d{b.x - a.x, b.y - a.y};
    const float l2 = d.x * d.x + d.y * d.y;
    // t is the position of the nearest point along the segment, held between its ends; a segment
    // of zero length counts as the point a. For p (5,3) and a segment from (0,0) to (4,0), t is
    // 1.25, clamped to 1, and the distance is measured to (4,0).
    float t = l2 > 0.0f ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / l2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + d.x * t), p.y - (a.y + d.y * t));
}

}  // namespace

// Counts the edges crossed by a ray running from p towards larger x; an odd number means inside.
// The uneven comparison of the y values counts a corner shared by two edges consistently, and it
// skips horizontal edges, so the division never has a zero divisor. An empty outline contains
// nothing.
bool insideOutline(engine::Vec2 p, const Outline& outline) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const engine::Vec2 a = outline[i], b = outline[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The distance has no sign, so a point inside gets a positive value too. An empty outline gives
// the largest float.
float distanceToOutline(engine::Vec2 p, const Outline& outline) {
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < outline.size(); ++i)
        best = std::min(best, distanceToSegment(p, outline[i], outline[(i + 1) % outline.size()]));
    return best;
}

bool segmentsTouch(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d) {
    const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // The segments properly cross when each one has its ends strictly on opposite sides of the
    // other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // What remains is contact at an end or an overlap in line: a cross product of exactly 0 puts
    // that end on the other's line, and the box check tells whether it is within the segment.
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool selfIntersects(const Outline& outline) {
    const size_t n = outline.size();
    // Starting at i + 2 leaves out the edge after i, which always shares a corner with it. In a
    // quadrilateral only the pairs 0-2 and 1-3 are compared, and a triangle has none.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;  // the closing edge and the first edge share a corner
            if (segmentsTouch(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n]))
                return true;
        }
    return false;
}

// Three tests cover the ways to overlap: an outline corner in the rectangle, a rectangle corner
// inside the outline, and crossing edges. The last is needed for a thin strip that passes right
// through with no corner inside either shape.
bool rectTouchesOutline(engine::Vec2 min, engine::Vec2 max, const Outline& outline) {
    for (const engine::Vec2 p : outline)
        if (p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y)
            return true;
    const engine::Vec2 corners[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    for (const engine::Vec2 c : corners)
        if (insideOutline(c, outline))
            return true;
    for (size_t i = 0; i < outline.size(); ++i) {
        const engine::Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        for (int k = 0; k < 4; ++k)
            if (segmentsTouch(a, b, corners[k], corners[(k + 1) % 4]))
                return true;
    }
    return false;
}

bool isSolidLand(int landType) {
    return landType != LandTypeIds::TYPE_WATER && landType != LandTypeIds::TYPE_BACKGROUND_MASK;
}

CoarseGrid::CoarseGrid(const LoadedLevel& level, float cellSize)
    : m_cell(cellSize), m_origin{level.minX, level.minY} {
    // Rounds up so the cells cover the whole span, with at least one per axis: a span of 1000 with
    // cells of 300 gives 4.
    m_nx = std::max(1, static_cast<int>(std::ceil((level.maxX - level.minX) / cellSize)));
    m_ny = std::max(1, static_cast<int>(std::ceil((level.maxY - level.minY) / cellSize)));
    m_blocked.assign(static_cast<size_t>(m_nx * m_ny), 0);
    for (const LevelLand& land : level.lands)
        if (isSolidLand(land.type) && land.points.size() >= 3)
            block(land.points);
    // A star kills on touch: its body counts as rock. Its shown size is three times its scale.
    for (const LevelItem& o : level.objects)
        if (o.type == PhysicsObjectTypeIds::TYPE_STAR) {
            // A cell is blocked if its centre is closer than the star's radius plus 0.71 cells,
            // just over half a cell's diagonal. This takes in every cell the disc touches and
            // perhaps a few it narrowly misses. With scale 100 and cells of 100, the limit is 150
            // + 71 = 221.
            const float r = o.scale * 3.0f * 0.5f;
            for (int j = 0; j < m_ny; ++j)
                for (int i = 0; i < m_nx; ++i) {
                    const float cx = m_origin.x + (static_cast<float>(i) + 0.5f) * m_cell;
                    const float cy = m_origin.y + (static_cast<float>(j) + 0.5f) * m_cell;
                    if (std::hypot(cx - o.position.x, cy - o.position.y) < r + m_cell * 0.71f)
                        m_blocked[static_cast<size_t>(j * m_nx + i)] = 1;
                }
        }
}

// Rounds down rather than towards zero, so a point 10 units left of the origin falls in column -1
// and not 0. The result isn't limited to the grid; callers must check it.
void CoarseGrid::cellOf(engine::Vec2 p, int& i, int& j) const {
    i = static_cast<int>(std::floor((p.x - m_origin.x) / m_cell));
    j = static_cast<int>(std::floor((p.y - m_origin.y) / m_cell));
}

void CoarseGrid::block(const Outline& outline) {
    engine::Vec2 lo = outline[0], hi = outline[0];
    for (const engine::Vec2 p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    int i0, j0, i1, j1;
    cellOf(lo, i0, j0);
    cellOf(hi, i1, j1);
    // Only cells under the outline's bounding box are tested, cut to the grid so the index stays
    // in range.
    for (int j = std::max(0, j0); j <= std::min(m_ny - 1, j1); ++j)
        for (int i = std::max(0, i0); i <= std::min(m_nx - 1, i1); ++i) {
            char& cell = m_blocked[static_cast<size_t>(j * m_nx + i)];
            if (cell)
                continue;
            const engine::Vec2 min{m_origin.x + static_cast<float>(i) * m_cell,
                                   m_origin.y + static_cast<float>(j) * m_cell};
            if (rectTouchesOutline(min, {min.x + m_cell, min.y + m_cell}, outline))
                cell = 1;
        }
}

std::vector<char> CoarseGrid::reach(engine::Vec2 p, float rise) const {
    std::vector<char> seen(m_blocked.size(), 0);
    int i, j, jTop;
    cellOf(p, i, j);
    cellOf({p.x, p.y + rise}, i, jTop);
    // Climbs past cells that are blocked or off the grid, up to the row that holds p.y + rise. The
    // range check comes first because blocked() indexes without one.
    while (j <= jTop && (!contains(i, j) || blocked(i, j)))
        ++j;
    // No open start was found: the map still has its full size, with all cells 0.
    if (!contains(i, j) || blocked(i, j))
        return seen;
    // Cells are marked when pushed, not when popped, so each enters the stack at most once.
    std::vector<int> stack{j * m_nx + i};
    seen[static_cast<size_t>(stack.back())] = 1;
    while (!stack.empty()) {
        const int c = stack.back();
        stack.pop_back();
        // Undoes the flat index: with a width of 10, cell 37 is column 7, row 3.
        const int ci = c % m_nx, cj = c / m_nx;
        const int next[4][2] = {{ci + 1, cj}, {ci - 1, cj}, {ci, cj + 1}, {ci, cj - 1}};
        for (const auto& n : next) {
            if (!contains(n[0], n[1]) || blocked(n[0], n[1]))
                continue;
            const int k = n[1] * m_nx + n[0];
            if (!seen[static_cast<size_t>(k)]) {
                seen[static_cast<size_t>(k)] = 1;
                stack.push_back(k);
            }
        }
    }
    return seen;
}

// A point off the grid counts as not reached.
bool CoarseGrid::reached(const std::vector<char>& seen, engine::Vec2 p) const {
    int i, j;
    cellOf(p, i, j);
    return contains(i, j) && seen[static_cast<size_t>(j * m_nx + i)] != 0;
}

bool CoarseGrid::reachedAbove(const std::vector<char>& seen, engine::Vec2 p, float rise) const {
    int i, j, jTop;
    cellOf(p, i, j);
    cellOf({p.x, p.y + rise}, i, jTop);
    // The first open cell decides. If it wasn't reached the answer is false, even if a reached
    // cell lies higher within rise, since something blocked may separate the two.
    for (; j <= jTop; ++j)
        if (contains(i, j) && !blocked(i, j))
            return seen[static_cast<size_t>(j * m_nx + i)] != 0;
    return false;
}

}  // namespace level_geometry
