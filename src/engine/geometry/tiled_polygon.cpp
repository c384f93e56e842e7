#include "engine/geometry/tiled_polygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Beyond these the grid numbers would not fit an int, or the polygon is too large to draw.
constexpr float kMaxCell = 1 << 30;
constexpr int kMaxCellsAcross = 4096;
// Fixed-point scale of the clipping library's integer coordinates for cells the polygon
// enters more than once.
constexpr double kClipScale = 4096.0;

float& coord(Vec2& p, int axis) {
    return axis == 0 ? p.x : p.y;
}

// Keeps the part of `in` on one side of the line (axis value = bound): side -1 keeps values
// >= bound, +1 keeps values <= bound. New points lie exactly on the line, so cells that share
// it share those points. Returns how often the outline left the kept side: more than once
// means the kept part may be several pieces joined along the line.
int clipHalf(const std::vector<Vec2>& in, int axis, float bound, float side, std::vector<Vec2>& out) {
    out.clear();
    int exits = 0;
    const size_t n = in.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = in[i], b = in[i + 1 == n ? 0 : i + 1];
        const float da = side * (coord(a, axis) - bound);
        const float db = side * (coord(b, axis) - bound);
        if (da <= 0.0f)
            out.push_back(a);
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) {
            Vec2 p = a + (b - a) * (da / (da - db));
            coord(p, axis) = bound;
            out.push_back(p);
        }
        if (da <= 0.0f && db > 0.0f)
            ++exits;
    }
    return exits;
}

int64_t toFixed(float v) {
    return static_cast<int64_t>(std::llround(static_cast<double>(v) * kClipScale));
}

// Back from fixed point; a value within rounding of a cell side is put exactly on it.
float fromFixed(int64_t v, float lo, float hi) {
    const float f = static_cast<float>(static_cast<double>(v) / kClipScale);
    const float tolerance = std::max(2.0f / static_cast<float>(kClipScale), std::fabs(hi) * 1e-6f);
    if (std::fabs(f - lo) <= tolerance)
        return lo;
    if (std::fabs(f - hi) <= tolerance)
        return hi;
    return f;
}

}  // namespace

TiledPolygon::Range TiledPolygon::cellRange(Vec2 min, Vec2 max) const {
    const float inv = 1.0f / m_cellSize;
    const float fx0 = std::floor((min.x + m_origin.x) * inv), fx1 = std::floor((max.x + m_origin.x) * inv);
    const float fy0 = std::floor((min.y + m_origin.y) * inv), fy1 = std::floor((max.y + m_origin.y) * inv);
    if (!(std::fabs(fx0) < kMaxCell && std::fabs(fx1) < kMaxCell && std::fabs(fy0) < kMaxCell &&
          std::fabs(fy1) < kMaxCell))
        return {};  // beyond any playfield (or not a number): not drawn
    return {static_cast<int>(fx0), static_cast<int>(fy0), static_cast<int>(fx1), static_cast<int>(fy1)};
}

void TiledPolygon::build(const std::vector<Vec2>& outline, Vec2 origin, float tileSize, Workspace& ws,
                         int cellsPerTile) {
    m_mesh.clear();
    m_cells.clear();
    m_cellsMade = 0;
    m_origin = origin;
    m_tileSize = tileSize;
    m_cellsPerTile = std::clamp(cellsPerTile, 1, 64);
    m_cellSize = tileSize / static_cast<float>(m_cellsPerTile);
    m_built = tileSize > 0.0f && std::isfinite(tileSize);
    if (m_built)
        makeCells(outline,
                  {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
                  ws);
}

void TiledPolygon::update(const std::vector<Vec2>& outline, Vec2 origin, float tileSize,
                          const TileBox& changed, Workspace& ws, int cellsPerTile) {
    if (!m_built || !(origin == m_origin) || tileSize != m_tileSize ||
        std::clamp(cellsPerTile, 1, 64) != m_cellsPerTile) {
        build(outline, origin, tileSize, ws, cellsPerTile);
        return;
    }
    const Range dirty = cellRange(changed.min, changed.max);
    if (dirty.empty()) {  // a box that is no place at all: trust nothing kept
        build(outline, origin, tileSize, ws, cellsPerTile);
        return;
    }
    m_cellsMade = 0;
    std::swap(m_mesh, ws.spare);
    std::swap(m_cells, m_spareCells);
    m_mesh.clear();
    m_cells.clear();
    const TiledMesh& old = ws.spare;
    for (const Cell& c : m_spareCells) {
        if (dirty.x0 <= c.cx && c.cx <= dirty.x1 && dirty.y0 <= c.cy && c.cy <= dirty.y1)
            continue;
        Cell kept = c;
        kept.firstVertex = static_cast<uint32_t>(m_mesh.vertices.size());
        kept.firstIndex = static_cast<uint32_t>(m_mesh.indices.size());
        m_mesh.vertices.insert(m_mesh.vertices.end(), old.vertices.begin() + c.firstVertex,
                               old.vertices.begin() + c.firstVertex + c.vertexCount);
        m_mesh.uvs.insert(m_mesh.uvs.end(), old.uvs.begin() + c.firstVertex,
                          old.uvs.begin() + c.firstVertex + c.vertexCount);
        for (uint32_t i = 0; i < c.indexCount; ++i)
            m_mesh.indices.push_back(old.indices[c.firstIndex + i] - c.firstVertex + kept.firstVertex);
        m_cells.push_back(kept);
    }
    makeCells(outline, dirty, ws);
}

void TiledPolygon::makeCells(const std::vector<Vec2>& outline, Range range, Workspace& ws) {
    if (outline.size() < 3)
        return;
    Vec2 lo = outline[0], hi = outline[0];
    for (const Vec2& p : outline) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const Range own = cellRange(lo, hi);
    if (own.empty() || own.x1 - own.x0 > kMaxCellsAcross || own.y1 - own.y0 > kMaxCellsAcross)
        return;  // absurd sizes are not drawn rather than stalling the frame
    range = {std::max(range.x0, own.x0), std::max(range.y0, own.y0), std::min(range.x1, own.x1),
             std::min(range.y1, own.y1)};
    const float ts = m_cellSize;
    const float inv = 1.0f / ts;
    for (int cx = range.x0; cx <= range.x1; ++cx) {
        const float left = static_cast<float>(cx) * ts - m_origin.x;
        const float right = static_cast<float>(cx + 1) * ts - m_origin.x;
        int exits = clipHalf(outline, 0, left, -1.0f, ws.tmp);
        const bool manyPieces = exits > 1;
        exits = clipHalf(ws.tmp, 0, right, 1.0f, ws.column);
        if (ws.column.size() < 3)
            continue;
        float y0 = ws.column[0].y, y1 = y0;
        for (const Vec2& p : ws.column) {
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const int cy0 = std::max(range.y0, static_cast<int>(std::floor((y0 + m_origin.y) * inv)));
        const int cy1 = std::min(range.y1, static_cast<int>(std::floor((y1 + m_origin.y) * inv)));
        for (int cy = cy0; cy <= cy1; ++cy) {
            const float bottom = static_cast<float>(cy) * ts - m_origin.y;
            const float top = static_cast<float>(cy + 1) * ts - m_origin.y;
            const int e3 = clipHalf(ws.column, 1, bottom, -1.0f, ws.tmp);
            const int e4 = clipHalf(ws.tmp, 1, top, 1.0f, ws.cell);
            if (ws.cell.size() < 3)
                continue;
            ++m_cellsMade;
            const uint32_t firstVertex = static_cast<uint32_t>(m_mesh.vertices.size());
            const uint32_t firstIndex = static_cast<uint32_t>(m_mesh.indices.size());
            if (!manyPieces && exits <= 1 && e3 <= 1 && e4 <= 1) {
                emitPiece(ws.cell, cx, cy, ws);
            } else {
                // The cut outline runs along the cell's sides between its pieces: the clipping
                // library parts them (no hole can arise: the outline is simple).
                ws.subject.clear();
                for (const Vec2& p : ws.cell)
                    ws.subject.push_back({toFixed(p.x), toFixed(p.y)});
                const int64_t l = toFixed(left), r = toFixed(right), b = toFixed(bottom), t = toFixed(top);
                ws.square = {{l, b}, {r, b}, {r, t}, {l, t}};
                ws.clipper.execute(ClipOperation::Intersection, ws.subject, ws.square, ws.pieces);
                for (const IntPolygonWithHoles& piece : ws.pieces) {
                    ws.piece.clear();
                    for (const IntPoint& p : piece.outer)
                        ws.piece.push_back({fromFixed(p.x, left, right), fromFixed(p.y, bottom, top)});
                    emitPiece(ws.piece, cx, cy, ws);
                }
            }
            const uint32_t vertexCount = static_cast<uint32_t>(m_mesh.vertices.size()) - firstVertex;
            if (vertexCount > 0)
                m_cells.push_back({cx, cy, firstVertex, vertexCount, firstIndex,
                                   static_cast<uint32_t>(m_mesh.indices.size()) - firstIndex});
        }
    }
}

void TiledPolygon::emitPiece(const std::vector<Vec2>& piece, int cx, int cy, Workspace& ws) {
    // Points repeated where the outline ran along a side or through a corner add nothing.
    std::vector<Vec2>& pts = ws.tmp;
    if (&piece != &pts) {
        pts.clear();
        for (const Vec2& p : piece)
            if (pts.empty() || !(p == pts.back()))
                pts.push_back(p);
    }
    while (pts.size() > 1 && pts.front() == pts.back())
        pts.pop_back();
    if (pts.size() < 3)
        return;
    double area = 0.0;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
        area += static_cast<double>(pts[j].x) * pts[i].y - static_cast<double>(pts[i].x) * pts[j].y;
    if (area == 0.0)
        return;
    ws.triangles.clear();
    ws.triangulator.triangulate(pts, ws.triangles);
    const uint32_t base = static_cast<uint32_t>(m_mesh.vertices.size());
    // The texture tile the cell lies in (a cell may be a fraction of one).
    const auto tileOf = [k = m_cellsPerTile](int c) { return c >= 0 ? c / k : -((-c + k - 1) / k); };
    const float inv = 1.0f / m_tileSize;
    const Vec2 cellMin{static_cast<float>(tileOf(cx)) * m_tileSize,
                       static_cast<float>(tileOf(cy)) * m_tileSize};
    for (const Vec2& p : pts) {
        m_mesh.vertices.push_back(p);
        const Vec2 w = p + m_origin;
        m_mesh.uvs.push_back({std::clamp((w.x - cellMin.x) * inv, 0.0f, 1.0f),
                              std::clamp((w.y - cellMin.y) * inv, 0.0f, 1.0f)});
    }
    // The triangulator keeps the outline's winding; the viewer wants clockwise.
    const bool flip = area > 0.0;
    for (size_t t = 0; t + 2 < ws.triangles.size(); t += 3) {
        m_mesh.indices.push_back(base + ws.triangles[t]);
        m_mesh.indices.push_back(base + ws.triangles[t + (flip ? 2 : 1)]);
        m_mesh.indices.push_back(base + ws.triangles[t + (flip ? 1 : 2)]);
    }
}

}  // namespace engine
