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

// A part of the display that arrows keep clear of (the status corner, the score box).
struct Box {
    engine::Vec2 min;
    engine::Vec2 max;
};

// The point moved along its edge past any box it falls in (with `margin` to spare), to the
// box's nearer end that is still on the edge; a point clear of every box stays.
engine::Vec2 KeepClearOfBoxes(const EdgeHit& hit, engine::Vec2 point, const std::vector<Box>& boxes,
                              engine::Vec2 area, float margin);

// Where a distance text sits from its arrow, in the arrow's own frame: toward the middle of
// the screen, `across` along the pilot's horizontal and `along` along the pilot's vertical.
// quarterTurn is the display's turn: 0, -1 clockwise, +1 counter-clockwise.
engine::Vec2 DistanceTextOffset(IntersectionSide side, int quarterTurn, float across, float along);

}  // namespace hud
