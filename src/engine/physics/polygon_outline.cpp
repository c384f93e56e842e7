#include "engine/physics/polygon_outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

float signedArea(const std::vector<Vec2>& outline) {
    const size_t n = outline.size();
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
        changed = dropFlatVertices(outline, minEdge) || changed;
    }
    return outline.size() >= 3 && std::fabs(signedArea(outline)) > minEdge * minEdge;
}

namespace {

// Whether the edge from a to b crosses the ray from p towards +x.
bool crosses(Vec2 a, Vec2 b, Vec2 p) {
    if ((a.y > p.y) == (b.y > p.y)) {
        return false;
    }
    const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return p.x < x;
}

// Bands of about four edges each, at most 256.
constexpr size_t kEdgesPerBand = 4;
constexpr size_t kMaxBands = 256;

}  // namespace

bool pointInPolygon(const std::vector<Vec2>& outline, Vec2 p) {
    bool inside = false;
    const size_t n = outline.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if (crosses(outline[i], outline[j], p)) {
            inside = !inside;
        }
    }
    return inside;
}

void buildOutlineBands(const std::vector<Vec2>& outline, OutlineBands& out) {
    out = OutlineBands{};
    const size_t n = outline.size();
    if (n < 3) {
        return;
    }
    float minY = outline[0].y, maxY = outline[0].y;
    for (const Vec2& v : outline) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    const size_t count = std::clamp<size_t>(n / kEdgesPerBand, 1, kMaxBands);
    if (!(maxY > minY)) {
        return;
    }
    out.minY = minY;
    out.bandsPerUnit = static_cast<float>(count) / (maxY - minY);
    // The band of a height; never decreasing with the height, so an edge listed in the bands of
    // its two ends' heights is listed in the band of every height between them.
    const auto band = [&](float y) {
        const float f = std::floor((y - out.minY) * out.bandsPerUnit);
        return static_cast<size_t>(std::clamp(f, 0.0f, static_cast<float>(count - 1)));
    };
    std::vector<uint32_t> perBand(count + 1, 0);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const size_t lo = band(std::min(outline[i].y, outline[j].y));
        const size_t hi = band(std::max(outline[i].y, outline[j].y));
        for (size_t b = lo; b <= hi; ++b) {
            ++perBand[b + 1];
        }
    }
    for (size_t b = 0; b < count; ++b) {
        perBand[b + 1] += perBand[b];
    }
    out.firstEdge = perBand;
    out.edges.resize(perBand[count]);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const size_t lo = band(std::min(outline[i].y, outline[j].y));
        const size_t hi = band(std::max(outline[i].y, outline[j].y));
        for (size_t b = lo; b <= hi; ++b) {
            out.edges[perBand[b]++] = static_cast<uint32_t>(i);
        }
    }
}

bool pointInPolygon(const std::vector<Vec2>& outline, const OutlineBands& bands, Vec2 p) {
    if (bands.empty()) {
        return pointInPolygon(outline, p);
    }
    const size_t count = bands.firstEdge.size() - 1;
    const float f = std::floor((p.y - bands.minY) * bands.bandsPerUnit);
    if (!(f >= 0.0f) || f > static_cast<float>(count)) {
        return false;  // below or above every edge (or not a number): nothing is crossed
    }
    const size_t b = std::min(static_cast<size_t>(f), count - 1);  // the top height is the last band's
    const size_t n = outline.size();
    bool inside = false;
    for (uint32_t k = bands.firstEdge[b]; k < bands.firstEdge[b + 1]; ++k) {
        const size_t i = bands.edges[k];
        if (crosses(outline[i], outline[i == 0 ? n - 1 : i - 1], p)) {
            inside = !inside;
        }
    }
    return inside;
}

bool pointInOutline(const std::vector<Vec2>& outline, const OutlineBands& bands,
                    const std::vector<std::vector<Vec2>>& holes, Vec2 p) {
    if (!pointInPolygon(outline, bands, p)) {
        return false;
    }
    for (const auto& hole : holes) {
        if (pointInPolygon(hole, p)) {
            return false;
        }
    }
    return true;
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
