/*
 * Cuts integer polygons with the Clipper library, and measures and tests polygons without it. A
 * cut copies both inputs into library paths, runs the operation into a tree of outlines and holes,
 * and flattens that tree into pieces that hold their own holes. Paths and tree stay in the
 * PolygonClipper for reuse, so two threads must not share one at the same time.
 */
#include "engine/geometry/polygon_boolean.h"

#include <algorithm>
#include <cmath>
#include <polyclipping/clipper.hpp>

namespace engine {

struct PolygonClipper::Impl {
    ClipperLib::Clipper clipper;
    ClipperLib::Path subject;
    ClipperLib::Path clip;
    ClipperLib::PolyTree tree;
};

PolygonClipper::PolygonClipper() : m_impl(std::make_unique<Impl>()) {}
PolygonClipper::~PolygonClipper() = default;

namespace {

void toPath(const IntPolygon& in, ClipperLib::Path& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = ClipperLib::IntPoint(in[i].x, in[i].y);
}

void fromPath(const ClipperLib::Path& in, IntPolygon& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = {in[i].X, in[i].Y};
}

// Outer outlines in tree order: each top-level outline, then (depth first) islands that sit
// inside its holes.
void collect(const ClipperLib::PolyNode& node, std::vector<IntPolygonWithHoles>& out, size_t& used) {
    for (const ClipperLib::PolyNode* child : node.Childs) {
        if (child->IsHole())
            continue;
        // Pieces left from an earlier call are overwritten before new ones are added; used counts
        // those filled so far, and execute trims the rest.
        if (used == out.size())
            out.emplace_back();
        IntPolygonWithHoles& piece = out[used++];
        fromPath(child->Contour, piece.outer);
        size_t holes = 0;
        for (const ClipperLib::PolyNode* hole : child->Childs)
            if (hole->IsHole())
                ++holes;
        piece.holes.resize(holes);
        size_t h = 0;
        for (const ClipperLib::PolyNode* hole : child->Childs)
            if (hole->IsHole())
                fromPath(hole->Contour, piece.holes[h++]);
    }
    // Recursing after the first loop puts this level's outlines ahead of the islands, and no
    // reference to a piece is held while out may grow.
    for (const ClipperLib::PolyNode* child : node.Childs)
        if (!child->IsHole())
            for (const ClipperLib::PolyNode* hole : child->Childs)
                if (hole->IsHole())
                    collect(*hole, out, used);
}

}  // namespace

bool PolygonClipper::execute(ClipOperation op, const IntPolygon& subject, const IntPolygon& clip,
                             std::vector<IntPolygonWithHoles>& out) {
    Impl& s = *m_impl;
    // Drops the paths of the previous call, which would otherwise take part in this one.
    s.clipper.Clear();
    toPath(subject, s.subject);
    toPath(clip, s.clip);
    bool ok = true;
    try {
        // A polygon of fewer than 3 points is simply not added; the operation still runs.
        s.clipper.AddPath(s.subject, ClipperLib::ptSubject, true);
        s.clipper.AddPath(s.clip, ClipperLib::ptClip, true);
        ok = s.clipper.Execute(
            op == ClipOperation::Difference ? ClipperLib::ctDifference : ClipperLib::ctIntersection, s.tree,
            ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const ClipperLib::clipperException&) {
        ok = false;  // coordinates beyond the library's range
    }
    if (!ok) {
        out.clear();
        return false;
    }
    size_t used = 0;
    collect(s.tree, out, used);
    out.resize(used);
    return true;
}

double signedArea(const IntPolygon& polygon) {
    const size_t n = polygon.size();
    if (n < 3)
        return 0.0;
    // Exact in 64-bit pieces for coordinates of a playfield; summed in double.
    double a = 0.0;
    // j starts at the last point, so the closing edge is counted. The square (0,0), (2,0), (2,2),
    // (0,2) sums to -8, and the return turns that into an area of 4.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
        a += (static_cast<double>(polygon[j].x) + static_cast<double>(polygon[i].x)) *
             (static_cast<double>(polygon[j].y) - static_cast<double>(polygon[i].y));
    return -a * 0.5;
}

bool orientation(const IntPolygon& polygon) {
    // Fewer than 3 points have area 0 and so give true.
    return signedArea(polygon) >= 0.0;
}

void reversePolygon(IntPolygon& polygon) {
    std::reverse(polygon.begin(), polygon.end());
}

bool circleTouchesPolygon(const IntPolygon& polygon, double cx, double cy, double radius) {
    const size_t n = polygon.size();
    if (n == 0)
        return false;
    const double r2 = radius * radius;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double ax = static_cast<double>(polygon[j].x), ay = static_cast<double>(polygon[j].y);
        const double bx = static_cast<double>(polygon[i].x), by = static_cast<double>(polygon[i].y);
        // Even-odd test: an edge that spans cy and crosses it to the right of the centre flips
        // inside. Comparing with > at both ends counts a shared vertex correctly and skips
        // horizontal edges, so ay - by is not zero when it divides.
        if ((by > cy) != (ay > cy) && cx < (ax - bx) * (cy - by) / (ay - by) + bx)
            inside = !inside;
        const double ex = bx - ax, ey = by - ay;
        const double len2 = ex * ex + ey * ey;
        // t is the place on the edge nearest the centre, and an edge of no length uses its start.
        // For the edge (0,0) to (10,0) and centre (12,1), t is 1.2, clamped to 1, which leaves a
        // squared distance of 5.
        double t = len2 > 0.0 ? ((cx - ax) * ex + (cy - ay) * ey) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double dx = ax + t * ex - cx, dy = ay + t * ey - cy;
        if (dx * dx + dy * dy <= r2)
            return true;
    }
    return inside;
}

}  // namespace engine
