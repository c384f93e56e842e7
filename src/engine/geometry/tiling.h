#pragma once
// Cuts a triangle mesh along a square grid fixed in the world, so that a texture repeated once
// per grid cell can be drawn with texture coordinates inside 0..1 (what the renderer takes).
// Pieces cut from one another share the grid, so their textures line up.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TiledMesh {
    std::vector<Vec2> vertices;  // in the mesh's own frame
    std::vector<Vec2> uvs;       // 0..1 within each cell, v up
    std::vector<uint32_t> indices;
    void clear() {
        vertices.clear();
        uvs.clear();
        indices.clear();
    }
};

// points/indices: the triangles in their own frame; origin: where that frame sits in the world;
// tileSize: world units per texture repeat (> 0). Triangles keep their winding. `out` is cleared.
void tileTriangles(const std::vector<Vec2>& points, const std::vector<uint32_t>& indices, Vec2 origin,
                   float tileSize, TiledMesh& out);

}  // namespace engine
