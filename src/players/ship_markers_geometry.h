#pragma once
// Where an off-screen ship's arrow goes: the segment from the own ship to the other one, cut
// by the edges of the interface area (centred on (0, 0)).
#include <vector>

#include "engine/core/math.h"

namespace hud {

enum class IntersectionSide { None = 0, Left = 1, Right = 2, Top = 3, Bottom = 4 };

struct EdgeHit {
    IntersectionSide side = IntersectionSide::None;
    engine::Vec2 point;
};

// Segment a1-a2 against b1-b2, ends included; parallel segments never meet.
bool SegmentsIntersect(engine::Vec2 a1, engine::Vec2 a2, engine::Vec2 b1, engine::Vec2 b2, engine::Vec2& hit);
// A point on the edge itself counts as on screen.
bool OffScreen(engine::Vec2 p, engine::Vec2 area);
// The first edge the segment crosses, tried top, bottom, left, right.
EdgeHit ScreenEdgeHit(engine::Vec2 start, engine::Vec2 end, engine::Vec2 area);

// The hit point moved along its edge until it is at least `spacing` from every point taken,
// staying on the edge; tries alternately toward either end.
engine::Vec2 SpreadAlongEdge(const EdgeHit& hit, const std::vector<engine::Vec2>& taken, engine::Vec2 area,
                             float spacing);

}  // namespace hud
