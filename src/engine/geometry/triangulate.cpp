/*
 * Triangulates a simple outline by cutting off ears one by one. triangulate() finds the winding,
 * links the vertices into a ring through m_prev and m_next, flags the reflex ones and sorts them
 * into a grid; the clipping loop then asks isEar() about one vertex after another and unlinks each
 * ear it finds. Both isEar() and convex() read the ring, m_sign and the borrowed m_points, so they
 * work only while a call is under way, and one object serves one call at a time.
 */
#include "engine/geometry/triangulate.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float turn(Vec2 a, Vec2 b, Vec2 c) {
    return cross(b - a, c - b);
}

// Inside or on the edges of triangle abc of winding sign s.
bool inTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p, float s) {
    return cross(b - a, p - a) * s >= 0.0f && cross(c - b, p - b) * s >= 0.0f &&
           cross(a - c, p - c) * s >= 0.0f;
}

}  // namespace

// A straight corner counts as convex, so it can be clipped like the others; its zero-area triangle
// keeps the total at n - 2.
bool Triangulator::convex(uint32_t i) const {
    const std::vector<Vec2>& p = *m_points;
    return turn(p[m_prev[i]], p[i], p[m_next[i]]) * m_sign >= 0.0f;
}

// Only reflex vertices are tested, since an outline that reaches into the triangle brings at least
// one of them inside. Flags cleared during clipping make the grid's old entries harmless, so the
// grid is not rebuilt within a call.
bool Triangulator::isEar(uint32_t i) const {
    const std::vector<Vec2>& p = *m_points;
    const uint32_t ia = m_prev[i], ic = m_next[i];
    const Vec2 a = p[ia], b = p[i], c = p[ic];
    if (turn(a, b, c) * m_sign < 0.0f)
        return false;
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    const auto cellOf = [&](float v, float lo, int cells) {
        return std::clamp(static_cast<int>((v - lo) / m_cellSize), 0, cells - 1);
    };
    const int x0 = cellOf(minX, m_gridMin.x, m_cellsX), x1 = cellOf(maxX, m_gridMin.x, m_cellsX);
    const int y0 = cellOf(minY, m_gridMin.y, m_cellsY), y1 = cellOf(maxY, m_gridMin.y, m_cellsY);
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const size_t cell = static_cast<size_t>(cy * m_cellsX + cx);
            for (uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const uint32_t v = m_cellItems[k];
                if (!m_reflex[v] || v == ia || v == i || v == ic)
                    continue;
                const Vec2 q = p[v];
                if (q.x < minX || q.x > maxX || q.y < minY || q.y > maxY)
                    continue;
                if (q == a || q == b || q == c)
                    continue;  // a touching corner of another part of the outline
                if (inTriangle(a, b, c, q, m_sign))
                    return false;
            }
        }
    }
    return true;
}

bool Triangulator::triangulate(const std::vector<Vec2>& points, std::vector<uint32_t>& indices) {
    const uint32_t n = static_cast<uint32_t>(points.size());
    // An empty outline counts as done; one or two points report failure.
    if (n < 3)
        return n == 0;
    m_points = &points;
    double area = 0.0;
    Vec2 lo = points[0], hi = points[0];
    for (uint32_t i = 0, j = n - 1; i < n; j = i++) {
        // Sums to twice the signed area, of which only the sign is used.
        area += static_cast<double>(cross(points[j], points[i]));
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y)};
    }
    m_sign = area >= 0.0 ? 1.0f : -1.0f;
    m_prev.resize(n);
    m_next.resize(n);
    m_reflex.assign(n, 0);
    for (uint32_t i = 0; i < n; ++i) {
        m_prev[i] = i == 0 ? n - 1 : i - 1;
        m_next[i] = i + 1 == n ? 0 : i + 1;
    }
    uint32_t reflexCount = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (!convex(i)) {
            m_reflex[i] = 1;
            ++reflexCount;
        }

    // About two reflex vertices per cell.
    m_gridMin = lo;
    // The lower limit keeps a flat outline from giving a cell size of zero, which is divided by
    // below.
    const float w = std::max(hi.x - lo.x, 1e-3f), h = std::max(hi.y - lo.y, 1e-3f);
    const float cells = std::max(1.0f, static_cast<float>(reflexCount) * 0.5f);
    m_cellSize = std::max(std::sqrt(w * h / cells), 1e-3f);
    m_cellsX = std::clamp(static_cast<int>(w / m_cellSize) + 1, 1, 256);
    m_cellsY = std::clamp(static_cast<int>(h / m_cellSize) + 1, 1, 256);
    // Fitted again to the clamped counts, with a little extra so the far edge lands in the last
    // cell. A 4 x 1 outline with 8 reflex vertices: 4 cells wanted, size 1, grid 5 x 2, final size
    // just over 0.8.
    m_cellSize = std::max(w / static_cast<float>(m_cellsX), h / static_cast<float>(m_cellsY)) * 1.0001f;
    const size_t cellCount = static_cast<size_t>(m_cellsX) * static_cast<size_t>(m_cellsY);
    m_cellStart.assign(cellCount + 1, 0);
    const auto cellIndex = [&](Vec2 q) {
        const int cx = std::clamp(static_cast<int>((q.x - lo.x) / m_cellSize), 0, m_cellsX - 1);
        const int cy = std::clamp(static_cast<int>((q.y - lo.y) / m_cellSize), 0, m_cellsY - 1);
        return static_cast<size_t>(cy * m_cellsX + cx);
    };
    // Counts go one slot ahead so that the running sum leaves each cell's start in its own slot: 2
    // and 1 vertices give 0, 2, 1, then 0, 2, 3.
    for (uint32_t i = 0; i < n; ++i)
        if (m_reflex[i])
            ++m_cellStart[cellIndex(points[i]) + 1];
    for (size_t c = 0; c < cellCount; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_cellItems.resize(reflexCount);
    {
        // Counting sort: each start runs to its cell's end while filling, then shifts back.
        std::vector<uint32_t>& cursor = m_cellStart;
        for (uint32_t i = 0; i < n; ++i)
            if (m_reflex[i])
                m_cellItems[cursor[cellIndex(points[i])]++] = i;
        for (size_t c = cellCount; c > 0; --c)
            cursor[c] = cursor[c - 1];
        cursor[0] = 0;
    }

    uint32_t remaining = n;
    uint32_t current = 0;
    uint32_t fruitless = 0;
    while (remaining > 3) {
        if (isEar(current)) {
            const uint32_t a = m_prev[current], c = m_next[current];
            indices.push_back(a);
            indices.push_back(current);
            indices.push_back(c);
            m_next[a] = c;
            m_prev[c] = a;
            --remaining;
            // A neighbour can only turn from reflex to convex when an ear is cut off.
            if (m_reflex[a] && convex(a))
                m_reflex[a] = 0;
            if (m_reflex[c] && convex(c))
                m_reflex[c] = 0;
            current = c;
            fruitless = 0;
            continue;
        }
        current = m_next[current];
        // More than two rounds of the ring without an ear means none is left, as nothing changes
        // between cuts.
        if (++fruitless > 2 * remaining)
            return false;
    }
    indices.push_back(m_prev[current]);
    indices.push_back(current);
    indices.push_back(m_next[current]);
    return true;
}

}  // namespace engine
