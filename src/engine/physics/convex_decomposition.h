#pragma once
// Splits a simple polygon into convex pieces for solid moving bodies: ear-clip triangulation,
// then greedy merging of neighbouring pieces while the result stays convex and small enough.
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Triangles of a counter-clockwise simple polygon as index triples. A polygon that cannot be
// clipped completely (self-intersecting) gives up after 2n fruitless steps and keeps the
// triangles found so far.
std::vector<int> triangulate(const std::vector<Vec2>& ccwOutline);

// Convex counter-clockwise pieces of at most maxVertices vertices covering the polygon.
std::vector<std::vector<Vec2>> decomposeConvex(const std::vector<Vec2>& ccwOutline, int maxVertices);

}  // namespace engine
