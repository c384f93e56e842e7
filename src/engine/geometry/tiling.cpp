#include "engine/geometry/tiling.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kMaxClipped = 12;

// Splits a convex polygon at the line (axis value = bound) into the part below and the part
// above; points on the line go to both, exactly on it so neighbouring cells leave no crack.
void splitAt(const Vec2* in, int n, int axis, float bound, Vec2* below, int& nb, Vec2* above, int& na) {
    nb = na = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 a = in[i], b = in[(i + 1) % n];
        const float da = (axis == 0 ? a.x : a.y) - bound;
        const float db = (axis == 0 ? b.x : b.y) - bound;
        if (da <= 0.0f && nb < kMaxClipped)
            below[nb++] = a;
        if (da >= 0.0f && na < kMaxClipped)
            above[na++] = a;
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
            Vec2 p = a + (b - a) * (da / (da - db));
            (axis == 0 ? p.x : p.y) = bound;
            if (nb < kMaxClipped)
                below[nb++] = p;
            if (na < kMaxClipped)
                above[na++] = p;
        }
    }
}

void emit(const Vec2* poly, int n, Vec2 origin, Vec2 cellMin, float inv, TiledMesh& out) {
    if (n < 3)
        return;
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (int i = 0; i < n; ++i) {
        out.vertices.push_back(poly[i]);
        const Vec2 w = poly[i] + origin;
        out.uvs.push_back({std::clamp((w.x - cellMin.x) * inv, 0.0f, 1.0f),
                           std::clamp((w.y - cellMin.y) * inv, 0.0f, 1.0f)});
    }
    for (int i = 1; i + 1 < n; ++i) {
        out.indices.push_back(base);
        out.indices.push_back(base + static_cast<uint32_t>(i));
        out.indices.push_back(base + static_cast<uint32_t>(i + 1));
    }
}

}  // namespace

void tileTriangles(const std::vector<Vec2>& points, const std::vector<uint32_t>& indices, Vec2 origin,
                   float tileSize, TiledMesh& out) {
    out.clear();
    if (!(tileSize > 0.0f) || !std::isfinite(tileSize))
        return;
    const float inv = 1.0f / tileSize;
    const size_t n = points.size();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= n || indices[t + 1] >= n || indices[t + 2] >= n)
            continue;
        const Vec2 tri[3] = {points[indices[t]], points[indices[t + 1]], points[indices[t + 2]]};
        float minX = tri[0].x, maxX = tri[0].x, minY = tri[0].y, maxY = tri[0].y;
        for (const Vec2& p : tri) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // Cell numbers as floats first: a triangle far out (a position another device sent)
        // would not fit an int, and converting such a float is undefined.
        const float fx0 = std::floor((minX + origin.x) * inv), fx1 = std::floor((maxX + origin.x) * inv);
        const float fy0 = std::floor((minY + origin.y) * inv), fy1 = std::floor((maxY + origin.y) * inv);
        constexpr float kMaxCell = 1 << 30;
        if (!(std::fabs(fx0) < kMaxCell && std::fabs(fx1) < kMaxCell && std::fabs(fy0) < kMaxCell &&
              std::fabs(fy1) < kMaxCell))
            continue;  // beyond any playfield (or not a number): not drawn
        const int x0 = static_cast<int>(fx0), x1 = static_cast<int>(fx1);
        const int y0 = static_cast<int>(fy0), y1 = static_cast<int>(fy1);
        if (x1 - x0 > 4096 || y1 - y0 > 4096)
            continue;  // absurd sizes are not drawn rather than stalling the frame
        if (x0 == x1 && y0 == y1) {
            emit(tri, 3, origin, {static_cast<float>(x0) * tileSize, static_cast<float>(y0) * tileSize}, inv,
                 out);
            continue;
        }
        // Peel off one column at a time, then one cell at a time within the column: only the
        // cells the triangle really covers are visited.
        Vec2 rest[kMaxClipped], column[kMaxClipped], cell[kMaxClipped], tmp[kMaxClipped],
            colRest[kMaxClipped];
        int nRest = 3;
        std::copy(tri, tri + 3, rest);
        for (int cx = x0; cx <= x1 && nRest >= 3; ++cx) {
            int nColumn = 0;
            if (cx < x1) {
                int nAbove = 0;
                splitAt(rest, nRest, 0, static_cast<float>(cx + 1) * tileSize - origin.x, column, nColumn,
                        tmp, nAbove);
                std::copy(tmp, tmp + nAbove, rest);
                nRest = nAbove;
            } else {
                std::copy(rest, rest + nRest, column);
                nColumn = nRest;
                nRest = 0;
            }
            if (nColumn < 3)
                continue;
            int cy0 = y1, cy1 = y0;
            for (int i = 0; i < nColumn; ++i) {
                const int cy = static_cast<int>(std::floor((column[i].y + origin.y) * inv));
                cy0 = std::min(cy0, cy);
                cy1 = std::max(cy1, cy);
            }
            cy0 = std::max(cy0, y0);
            cy1 = std::min(cy1, y1);
            int nCol = nColumn;
            std::copy(column, column + nColumn, colRest);
            for (int cy = cy0; cy <= cy1 && nCol >= 3; ++cy) {
                int nCell = 0;
                if (cy < cy1) {
                    int nAbove = 0;
                    splitAt(colRest, nCol, 1, static_cast<float>(cy + 1) * tileSize - origin.y, cell, nCell,
                            tmp, nAbove);
                    std::copy(tmp, tmp + nAbove, colRest);
                    nCol = nAbove;
                } else {
                    std::copy(colRest, colRest + nCol, cell);
                    nCell = nCol;
                    nCol = 0;
                }
                emit(cell, nCell, origin,
                     {static_cast<float>(cx) * tileSize, static_cast<float>(cy) * tileSize}, inv, out);
            }
        }
    }
}

}  // namespace engine
