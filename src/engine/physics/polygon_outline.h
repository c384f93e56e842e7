#pragma once
// Outline helpers that need no solver: cleaning an outline before the solver sees it, winding,
// and inside tests. Outlines are closed implicitly (the last vertex joins the first).
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Positive for counter-clockwise outlines (y up).
float signedArea(const std::vector<Vec2>& outline);

// Removes what the solver cannot take: non-finite input fails at once; vertices closer than
// minEdge to their neighbour are merged, points within minEdge of the line through their
// neighbours (collinear points, thin spikes) are dropped, until nothing changes. Returns false
// when fewer than 3 vertices or (almost) no area remain.
bool cleanOutline(std::vector<Vec2>& outline, float minEdge);

// Even-odd inside test.
bool pointInPolygon(const std::vector<Vec2>& outline, Vec2 p);
bool pointInOutline(const std::vector<Vec2>& outline, const std::vector<std::vector<Vec2>>& holes, Vec2 p);

}  // namespace engine
