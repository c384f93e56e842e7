#pragma once
// Outline helpers that need no solver: cleaning an outline before the solver sees it, winding,
// and inside tests. Outlines are closed implicitly (the last vertex joins the first).
#include <cstdint>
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

// The edges of an outline sorted into horizontal bands, so that an inside test looks only at the
// edges whose height range meets the point's band: a level's border piece has hundreds of
// edges, and the AI asks about every cell of the level.
struct OutlineBands {
    float minY = 0.0f;
    float bandsPerUnit = 0.0f;
    std::vector<uint32_t> firstEdge;  // per band, and one more: the band's slice of `edges`
    std::vector<uint32_t> edges;      // edge i joins vertex i and the one before it
    bool empty() const { return firstEdge.size() < 2; }
};
void buildOutlineBands(const std::vector<Vec2>& outline, OutlineBands& out);
// The same answer as the plain tests, from the bands of the outline (empty bands: the plain test).
bool pointInPolygon(const std::vector<Vec2>& outline, const OutlineBands& bands, Vec2 p);
bool pointInOutline(const std::vector<Vec2>& outline, const OutlineBands& bands,
                    const std::vector<std::vector<Vec2>>& holes, Vec2 p);

}  // namespace engine
