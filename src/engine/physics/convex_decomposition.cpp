/*
 * Cuts an outline into triangles by clipping ears, then joins neighbouring pieces into larger
 * convex ones. Both stages pass around indices into the caller's points, and coordinates are
 * looked up for the geometric tests and the final output. Corners must turn left by more than a
 * tolerance taken from the points, so the outline has to run counter-clockwise: a clockwise square
 * yields no pieces at all.
 */
#include "engine/physics/convex_decomposition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace engine {

namespace {

// Relative tolerance so that the tests do not depend on the outline's size.
bool isConvexCorner(Vec2 a, Vec2 b, Vec2 c, float eps) {
    // The cross product of the two edges is positive for a left turn, so straight and
    // right-turning corners both fail.
    return cross(b - a, c - b) > eps;
}

bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Points on the border count as inside so that touching vertices block an ear.
    return cross(b - a, p - a) >= 0.0f && cross(c - b, p - b) >= 0.0f && cross(a - c, p - c) >= 0.0f;
}

float toleranceFor(const std::vector<Vec2>& pts) {
    float extent = 0.0f;
    for (const Vec2& p : pts) {
        extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)));
    }
    // Cross products grow with the square of the lengths, and so does this: a largest coordinate
    // of 100 gives 1e-5.
    return extent * extent * 1e-9f;
}

bool isConvex(const std::vector<Vec2>& poly, float eps) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        if (!isConvexCorner(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n], eps)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// For a unit square 0, 1, 2, 3 the first corner tested is 0. It is an ear, giving (3, 0, 1), and
// the remaining three give (1, 2, 3).
std::vector<int> triangulate(const std::vector<Vec2>& pts) {
    std::vector<int> tris;
    const int n = static_cast<int>(pts.size());
    if (n < 3) {
        return tris;
    }
    const float eps = toleranceFor(pts);
    std::vector<int> remaining(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        remaining[static_cast<size_t>(i)] = i;
    }
    int fruitless = 0;
    size_t i = 0;
    while (remaining.size() > 3 && fruitless < 2 * n) {
        const size_t m = remaining.size();
        i %= m;
        const int ia = remaining[(i + m - 1) % m];
        const int ib = remaining[i];
        const int ic = remaining[(i + 1) % m];
        const Vec2 a = pts[static_cast<size_t>(ia)];
        const Vec2 b = pts[static_cast<size_t>(ib)];
        const Vec2 c = pts[static_cast<size_t>(ic)];
        bool ear = isConvexCorner(a, b, c, eps);
        for (size_t k = 0; ear && k < m; ++k) {
            const int ip = remaining[k];
            if (ip == ia || ip == ib || ip == ic) {
                continue;
            }
            const Vec2 p = pts[static_cast<size_t>(ip)];
            // An outline may visit one position under two indices. Border points count as inside,
            // so without this skip such a twin would block the ear.
            if (p == a || p == b || p == c) {
                continue;
            }
            ear = !pointInTriangle(p, a, b, c);
        }
        if (ear) {
            tris.insert(tris.end(), {ia, ib, ic});
            // The index stays put, so the corner that moved into this place is tested next; the
            // modulo above wraps it at the end.
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            fruitless = 0;
        } else {
            ++i;
            ++fruitless;
        }
    }
    // The loop may also have stopped with more than three corners left, and the last three may lie
    // on a line; neither adds a triangle.
    if (remaining.size() == 3 &&
        isConvexCorner(pts[static_cast<size_t>(remaining[0])], pts[static_cast<size_t>(remaining[1])],
                       pts[static_cast<size_t>(remaining[2])], eps)) {
        tris.insert(tris.end(), {remaining[0], remaining[1], remaining[2]});
    }
    return tris;
}

namespace {

// Joins b into a across an edge they share, when the result is convex and small enough.
bool tryMerge(std::vector<int>& pa, const std::vector<int>& pb, const std::vector<Vec2>& pts, int maxVertices,
              float eps) {
    // The two shared corners are counted once: two triangles make 3 + 3 - 2 = 4 vertices.
    if (static_cast<int>(pa.size() + pb.size()) - 2 > maxVertices) {
        return false;
    }
    for (size_t i = 0; i < pa.size(); ++i) {
        const int u = pa[i];
        const int v = pa[(i + 1) % pa.size()];
        for (size_t j = 0; j < pb.size(); ++j) {
            // Both pieces run counter-clockwise, so a shared edge appears in opposite directions.
            if (pb[j] != v || pb[(j + 1) % pb.size()] != u) {
                continue;
            }
            // Joining {3, 0, 1} with {1, 2, 3} finds u = 1 and v = 3. The first loop gives 3, 0, 1
            // and the second adds 2, making {3, 0, 1, 2}.
            std::vector<int> joined;
            joined.reserve(pa.size() + pb.size() - 2);
            for (size_t k = 0; k < pa.size(); ++k) {
                joined.push_back(pa[(i + 1 + k) % pa.size()]);  // v ... u
            }
            for (size_t k = 2; k < pb.size(); ++k) {
                joined.push_back(pb[(j + k) % pb.size()]);  // after u, before v
            }
            std::vector<Vec2> poly;
            poly.reserve(joined.size());
            for (int k : joined) {
                poly.push_back(pts[static_cast<size_t>(k)]);
            }
            if (!isConvex(poly, eps)) {
                return false;
            }
            pa = std::move(joined);
            return true;
        }
    }
    return false;
}

}  // namespace

// A limit below 4 leaves every triangle as it is.
std::vector<std::vector<Vec2>> decomposeConvex(const std::vector<Vec2>& pts, int maxVertices) {
    const std::vector<int> tris = triangulate(pts);
    const float eps = toleranceFor(pts);
    // Pieces as index lists into pts, so that shared edges are found exactly.
    std::vector<std::vector<int>> pieces;
    pieces.reserve(tris.size() / 3);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        pieces.push_back({tris[t], tris[t + 1], tris[t + 2]});
    }
    bool changed = true;
    // A piece that grows late in a pass may now fit an earlier one, so passes repeat until one
    // joins nothing. Each join removes a piece, which guarantees an end.
    while (changed) {
        changed = false;
        for (size_t a = 0; a < pieces.size(); ++a) {
            size_t b = a + 1;
            while (b < pieces.size()) {
                if (tryMerge(pieces[a], pieces[b], pts, maxVertices, eps)) {
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
                    changed = true;
                    // The grown piece has new edges, so pieces that it could not join before are
                    // tried again.
                    b = a + 1;
                } else {
                    ++b;
                }
            }
        }
    }
    std::vector<std::vector<Vec2>> out;
    out.reserve(pieces.size());
    for (const auto& piece : pieces) {
        std::vector<Vec2> poly;
        poly.reserve(piece.size());
        for (int k : piece) {
            poly.push_back(pts[static_cast<size_t>(k)]);
        }
        out.push_back(std::move(poly));
    }
    return out;
}

}  // namespace engine
