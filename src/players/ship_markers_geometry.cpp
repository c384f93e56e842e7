/*
 * Works in coordinates centred on the middle of the area, so each edge lies half the area's size
 * from zero. ScreenEdgeHit cuts a segment against the four edges and yields a point with its side.
 * That side then tells SpreadAlongEdge and KeepClearOfBoxes which axis a marker may slide along,
 * and DistanceTextOffset which way is inward. The functions share no state; what is already
 * occupied comes in through the arguments.
 */
#include "players/ship_markers_geometry.h"

#include <cmath>

namespace hud {

namespace {
// Signed area spanned by the two vectors: 0 when they are parallel or one has no length, and its
// sign flips when they are swapped.
float perpDot(engine::Vec2 p, engine::Vec2 q) {
    return p.x * q.y - p.y * q.x;
}
engine::Vec2 minus(engine::Vec2 p, engine::Vec2 q) {
    return {p.x - q.x, p.y - q.y};
}
}  // namespace

// Solves a1 + t*a = b1 + u*b by crossing both sides with b for t and with a for u. `hit` is
// written only on success.
bool SegmentsIntersect(engine::Vec2 a1, engine::Vec2 a2, engine::Vec2 b1, engine::Vec2 b2,
                       engine::Vec2& hit) {
    const engine::Vec2 a = minus(a2, a1), b = minus(b2, b1);
    const float d = perpDot(a, b);
    // Guards the divisions below; a segment of zero length ends up here too.
    if (d == 0.0f)
        return false;
    const float t = perpDot(minus(b1, a1), b) / d;
    const float u = perpDot(minus(b1, a1), a) / d;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f)
        return false;
    hit = {a1.x + t * a.x, a1.y + t * a.y};
    return true;
}

bool OffScreen(engine::Vec2 p, engine::Vec2 area) {
    return std::fabs(p.x) > area.x * 0.5f || std::fabs(p.y) > area.y * 0.5f;
}

// For an area of 200 x 100 and a segment from (0, 0) to (200, 0), top and bottom are parallel to
// it and left gives u = -0.5, so right wins with t = u = 0.5 at (100, 0). When a segment crosses
// two edges, the order of the table decides, not the distance from `start`.
EdgeHit ScreenEdgeHit(engine::Vec2 start, engine::Vec2 end, engine::Vec2 area) {
    const float w = area.x * 0.5f, h = area.y * 0.5f;
    const engine::Vec2 tl{-w, h}, tr{w, h}, bl{-w, -h}, br{w, -h};
    struct Edge {
        engine::Vec2 a1, a2;
        IntersectionSide side;
    };
    const Edge edges[] = {{tl, tr, IntersectionSide::Top},
                          {bl, br, IntersectionSide::Bottom},
                          {tl, bl, IntersectionSide::Left},
                          {tr, br, IntersectionSide::Right}};
    EdgeHit result;
    for (const Edge& e : edges)
        if (SegmentsIntersect(e.a1, e.a2, start, end, result.point)) {
            // The side is set only once a crossing is found, so None reliably means there was
            // none.
            result.side = e.side;
            return result;
        }
    return {};
}

engine::Vec2 SpreadAlongEdge(const EdgeHit& hit, const std::vector<engine::Vec2>& taken, engine::Vec2 area,
                             float spacing) {
    const bool horizontalEdge = hit.side == IntersectionSide::Top || hit.side == IntersectionSide::Bottom;
    const float limit = (horizontalEdge ? area.x : area.y) * 0.5f;
    // A square test rather than a round one: a point is blocked when it is closer than `spacing`
    // on both axes. Exactly `spacing` apart is clear.
    auto clear = [&](engine::Vec2 p) {
        for (const engine::Vec2& t : taken)
            if (std::fabs(p.x - t.x) < spacing && std::fabs(p.y - t.y) < spacing)
                return false;
        return true;
    };
    // Enough tries to pass every taken point on either side.
    for (size_t i = 0; i <= 2 * taken.size(); ++i) {
        // Integer division pairs the tries up: with spacing 10 the steps are 0, +10, -10, +20,
        // -20. A taken point can block at most two such steps, so 2n + 1 tries leave one free
        // unless the edge ends first.
        const float step = spacing * float((i + 1) / 2) * (i % 2 ? 1.0f : -1.0f);
        engine::Vec2 p = hit.point;
        float& along = horizontalEdge ? p.x : p.y;
        along += step;
        // Skips this try instead of stopping, because the next one goes the other way and may
        // still fit.
        if (std::fabs(along) > limit)
            continue;
        if (clear(p))
            return p;
    }
    // The edge is full: overlapping at the true crossing is preferred to leaving the edge.
    return hit.point;
}

engine::Vec2 KeepClearOfBoxes(const EdgeHit& hit, engine::Vec2 point, const std::vector<Box>& boxes,
                              engine::Vec2 area, float margin) {
    const bool horizontalEdge = hit.side == IntersectionSide::Top || hit.side == IntersectionSide::Bottom;
    const float limit = (horizontalEdge ? area.x : area.y) * 0.5f;
    // Boxes may touch each other: a few passes settle the point past a row of them.
    for (size_t pass = 0; pass <= boxes.size(); ++pass) {
        bool moved = false;
        for (const Box& b : boxes) {
            const bool inside = point.x > b.min.x - margin && point.x < b.max.x + margin &&
                                point.y > b.min.y - margin && point.y < b.max.y + margin;
            // The comparisons above are strict, so a point just moved onto a widened end counts as
            // outside and is not moved again by the same box.
            if (!inside)
                continue;
            float& along = horizontalEdge ? point.x : point.y;
            const float low = (horizontalEdge ? b.min.x : b.min.y) - margin;
            const float high = (horizontalEdge ? b.max.x : b.max.y) + margin;
            const bool lowFits = low >= -limit;
            const bool highFits = high <= limit;
            if (!lowFits && !highFits)
                continue;  // the box spans the edge: nowhere better to go
            // At least one end fits here. A box from 10 to 30 with margin 5 gives low 5 and high
            // 35; a point at 12 is 7 from low and 23 from high, so it goes to 5. A tie goes to
            // low.
            along = !highFits || (lowFits && along - low <= high - along) ? low : high;
            moved = true;
        }
        // Ends early once a whole pass moves nothing; the pass limit stops two boxes from pushing
        // the point back and forth forever.
        if (!moved)
            break;
    }
    return point;
}

engine::Vec2 DistanceTextOffset(IntersectionSide side, int quarterTurn, float across, float along) {
    // Toward the middle of the screen, as seen on the screen.
    engine::Vec2 screen;
    switch (side) {
        case IntersectionSide::Left:
            screen = {1, 0};
            break;
        case IntersectionSide::Right:
            screen = {-1, 0};
            break;
        case IntersectionSide::Top:
            screen = {0, -1};
            break;
        case IntersectionSide::Bottom:
            screen = {0, 1};
            break;
        case IntersectionSide::None:
            return {};
    }
    // Into the arrow's frame, which is turned with the display: undo the turn.
    engine::Vec2 own = screen;
    // Left with a turn of +1: inward is (1, 0), which becomes (0, -1) in the arrow's frame, so the
    // text sits at (0, -along). Only the sign of quarterTurn counts.
    if (quarterTurn > 0)
        own = {screen.y, -screen.x};
    else if (quarterTurn < 0)
        own = {-screen.y, screen.x};
    return {own.x * across, own.y * along};
}

}  // namespace hud
