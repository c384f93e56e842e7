#pragma once
// Ear-clipping triangulation of a simple polygon of either winding.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Keeps its working arrays between calls, so rebuilding a mesh allocates nothing once warm.
class Triangulator {
public:
    // Appends index triples into `points` to `indices` (not cleared). A simple polygon of n
    // points gives n - 2 triangles in the outline's own winding; fewer than 3 points give
    // none. A polygon that cannot be clipped to the end (self-intersecting) keeps the
    // triangles found so far and returns false.
    bool triangulate(const std::vector<Vec2>& points, std::vector<uint32_t>& indices);

private:
    bool isEar(uint32_t i) const;
    bool convex(uint32_t i) const;

    const std::vector<Vec2>* m_points = nullptr;
    float m_sign = 1.0f;
    std::vector<uint32_t> m_prev;
    std::vector<uint32_t> m_next;
    std::vector<uint8_t> m_reflex;
    // Reflex vertices bucketed on a grid, so an ear test looks only at nearby ones.
    std::vector<uint32_t> m_cellStart;
    std::vector<uint32_t> m_cellItems;
    Vec2 m_gridMin;
    float m_cellSize = 1.0f;
    int m_cellsX = 1;
    int m_cellsY = 1;
};

}  // namespace engine
