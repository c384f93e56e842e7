/*
 * Reduces polygon outlines to usable ones and answers area and inside questions about them.
 * cleanOutline alternates two removal passes until neither finds anything, then uses signedArea to
 * reject an outline that has collapsed. The inside tests only read their input and can be called
 * on uncleaned outlines too.
 */
#include "engine/physics/polygon_outline.h"

#include <cmath>
#include <cstddef>

namespace engine {

float signedArea(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
    // Shoelace sum, in double so that large, nearly equal products lose less when they cancel. The
    // square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4; in reverse order it gives -4.
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(area * 0.5);
}

namespace {

float distanceToLine(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len = ab.magnitude();
    if (len < 1e-12f) {
        return (p - a).magnitude();
    }
    return std::fabs(cross(ab, p - a)) / len;
}

// One pass; returns true when something was removed.
bool mergeCloseVertices(std::vector<Vec2>& pts, float minEdge) {
    const float minSq = minEdge * minEdge;
    bool changed = false;
    size_t i = 0;
    while (pts.size() >= 2 && i < pts.size()) {
        const size_t next = (i + 1) % pts.size();
        if ((pts[next] - pts[i]).sqrMagnitude() < minSq) {
            // i stays where it is after a removal, so the kept vertex is next compared with its
            // new neighbour.
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(next));
            changed = true;
            if (next < i) {
                --i;  // removed the first vertex, which shifts ours down
            }
        } else {
            ++i;
        }
    }
    return changed;
}

bool dropFlatVertices(std::vector<Vec2>& pts, float minEdge) {
    bool changed = false;
    size_t i = 0;
    while (pts.size() >= 3 && i < pts.size()) {
        const size_t n = pts.size();
        const Vec2 prev = pts[(i + n - 1) % n];
        const Vec2 next = pts[(i + 1) % n];
        const Vec2 cur = pts[i];
        // The line distance alone misses a spike: with prev (0,0), cur (10,0) and next (0,0.001),
        // cur lies 10 from the line through the other two.
        const bool spike = (next - prev).sqrMagnitude() < minEdge * minEdge;
        if (spike || distanceToLine(cur, prev, next) < minEdge) {
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        } else {
            ++i;
        }
    }
    return changed;
}

}  // namespace

bool cleanOutline(std::vector<Vec2>& outline, float minEdge) {
    for (const Vec2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            outline.clear();
            return false;
        }
    }
    // Each pass removes at least one vertex when it changes anything, so this ends.
    bool changed = true;
    while (changed && outline.size() >= 3) {
        changed = mergeCloseVertices(outline, minEdge);
        // The call stands left of || so that it runs even when the merge pass has already changed
        // something.
        changed = dropFlatVertices(outline, minEdge) || changed;
    }
    return outline.size() >= 3 && std::fabs(signedArea(outline)) > minEdge * minEdge;
}

bool pointInPolygon(const std::vector<Vec2>& outline, Vec2 p) {
    bool inside = false;
    const size_t n = outline.size();
    // For an empty outline j wraps around, but the loop ends before j is used.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[j];
        // An end exactly at p.y counts as not above, so a vertex at that height is not counted
        // twice where the outline passes through it. Horizontal edges fail the test, which keeps
        // the division below from dividing by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

bool pointInOutline(const std::vector<Vec2>& outline, const std::vector<std::vector<Vec2>>& holes, Vec2 p) {
    if (!pointInPolygon(outline, p)) {
        return false;
    }
    for (const auto& hole : holes) {
        if (pointInPolygon(hole, p)) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
