#pragma once
// Plane geometry for judging a level by its shapes: where ships fit, what stands on land,
// and which open cells of a coarse grid connect.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "loaded_level.h"

namespace level_geometry {

using Outline = std::vector<engine::Vec2>;

bool insideOutline(engine::Vec2 p, const Outline& outline);
float distanceToOutline(engine::Vec2 p, const Outline& outline);
// Whether the closed segments share a point.
bool segmentsTouch(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, engine::Vec2 d);
// Whether any two edges that are not neighbours touch (a piece that folds over itself).
bool selfIntersects(const Outline& outline);
// Whether the axis-aligned rectangle and the area inside the outline share any point.
bool rectTouchesOutline(engine::Vec2 min, engine::Vec2 max, const Outline& outline);

// Land a ship collides with: everything but water (a trigger) and the background mask (no
// collider in play).
bool isSolidLand(int landType);

// Square cells over the level's span; a cell is blocked when solid land or a star reaches
// into it.
class CoarseGrid {
public:
    CoarseGrid(const LoadedLevel& level, float cellSize);
    bool contains(int i, int j) const { return i >= 0 && j >= 0 && i < m_nx && j < m_ny; }
    bool blocked(int i, int j) const { return m_blocked[static_cast<size_t>(j * m_nx + i)] != 0; }
    void cellOf(engine::Vec2 p, int& i, int& j) const;
    // Cells reachable through open cells sharing a side from the first open cell at or above
    // p within rise (a ship just above a floor may share its cell with the floor); empty when
    // there is none. Indexed like the grid, 1 for reached.
    std::vector<char> reach(engine::Vec2 p, float rise = 0.0f) const;
    bool reached(const std::vector<char>& seen, engine::Vec2 p) const;
    // Whether the first open cell straight above p, within rise, was reached: where a pilot
    // comes down onto something standing at p.
    bool reachedAbove(const std::vector<char>& seen, engine::Vec2 p, float rise) const;
    int width() const { return m_nx; }
    int height() const { return m_ny; }

private:
    void block(const Outline& outline);
    float m_cell;
    engine::Vec2 m_origin;
    int m_nx = 0, m_ny = 0;
    std::vector<char> m_blocked;
};

}  // namespace level_geometry
