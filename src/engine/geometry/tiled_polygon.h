#pragma once
// A polygon's drawn mesh kept cell by cell on the texture grid of tiling.h: each cell holds the
// triangles of the polygon's part inside it. After a local change (a terrain cut) only the
// cells that change could reach are made again; the others keep their vertices as they were.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/geometry/polygon_boolean.h"
#include "engine/geometry/tiling.h"
#include "engine/geometry/triangulate.h"

namespace engine {

// An axis-aligned box in the polygon's own frame, both corners included.
struct TileBox {
    Vec2 min;
    Vec2 max;
};

class TiledPolygon {
public:
    // Working memory shared by many polygons that are built one at a time.
    struct Workspace {
        Triangulator triangulator;
        PolygonClipper clipper;
        std::vector<Vec2> column, cell, tmp, piece;
        std::vector<uint32_t> triangles;
        IntPolygon subject, square;
        std::vector<IntPolygonWithHoles> pieces;
        TiledMesh spare;
    };

    // One non-empty cell: its grid numbers (cells of cellSize()) and its share of mesh().
    struct Cell {
        int cx = 0;
        int cy = 0;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    // outline: a simple polygon of either winding in its own frame; origin: where that frame
    // sits in the world; tileSize: world units per texture repeat (> 0), split into
    // cellsPerTile x cellsPerTile cells (smaller cells: less to make again after a small
    // change). Every cell is made afresh.
    void build(const std::vector<Vec2>& outline, Vec2 origin, float tileSize, Workspace& ws,
               int cellsPerTile = 1);
    // The outline differs from the one last built only inside `changed`: cells that do not
    // meet it keep their triangles. Builds afresh when nothing was built yet or the origin or
    // cell size moved.
    void update(const std::vector<Vec2>& outline, Vec2 origin, float tileSize, const TileBox& changed,
                Workspace& ws, int cellsPerTile = 1);

    // Vertices in the polygon's frame, uvs 0..1 within each texture tile, every triangle clockwise
    // (y up: facing a viewer who looks along +z).
    const TiledMesh& mesh() const { return m_mesh; }
    const std::vector<Cell>& cells() const { return m_cells; }
    float cellSize() const { return m_cellSize; }
    // Cells made (not kept) by the last build or update.
    int cellsMade() const { return m_cellsMade; }

private:
    struct Range {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x1 < x0 || y1 < y0; }
    };
    Range cellRange(Vec2 min, Vec2 max) const;
    // Makes the cells of `range` (intersected with the outline's own) into m_mesh/m_cells.
    void makeCells(const std::vector<Vec2>& outline, Range range, Workspace& ws);
    void emitPiece(const std::vector<Vec2>& piece, int cx, int cy, Workspace& ws);

    TiledMesh m_mesh;
    std::vector<Cell> m_cells;
    std::vector<Cell> m_spareCells;
    Vec2 m_origin;
    float m_tileSize = 0.0f;
    float m_cellSize = 0.0f;
    int m_cellsPerTile = 1;
    bool m_built = false;
    int m_cellsMade = 0;
};

}  // namespace engine
