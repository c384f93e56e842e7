/*
 * Appends flat coloured shapes at z = 0 to a mesh. Each shape notes the vertex count before adding
 * its points and offsets its indices by it, so many shapes can share one mesh. Fans, centred rims
 * and quad strips supply the triangles. Uvs and bounds are left alone, so the caller recalculates
 * bounds after the last shape.
 */
#include "engine/render/mesh_shapes.h"

#include <cmath>

namespace engine {

namespace {

uint32_t vertexCount(const Mesh& mesh) {
    return static_cast<uint32_t>(mesh.vertices.size());
}

// Position and colour are pushed together to keep both arrays parallel; a mesh that has vertices
// but no colours would fall out of step.
void addVertex(Mesh& mesh, float x, float y, Color color) {
    mesh.vertices.emplace_back(x, y, 0.0f);
    mesh.colors.push_back(color);
}

// Triangles (first, i, i + 1) over the vertices from `first` to the end of the mesh.
void fanFrom(Mesh& mesh, uint32_t first) {
    // n points give n - 2 triangles and fewer than three give none. Testing i + 1 < count avoids
    // the unsigned wrap that count - 1 would have at zero.
    const uint32_t count = vertexCount(mesh) - first;
    for (uint32_t i = 1; i + 1 < count; ++i)
        mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
}

// A centre point and n rim points, the even ones at rEven and the odd ones at rOdd, closed.
void radial(Mesh& mesh, Vec2 c, int n, float rEven, float rOdd, Color inner, Color outer) {
    if (n < 3)
        return;
    const uint32_t centre = vertexCount(mesh);
    addVertex(mesh, c.x, c.y, inner);
    for (int k = 0; k < n; ++k) {
        const float a = kTau * static_cast<float>(k) / static_cast<float>(n);
        const float r = k % 2 == 0 ? rEven : rOdd;
        addVertex(mesh, c.x + r * std::cos(a), c.y + r * std::sin(a), outer);
    }
    const auto rim = static_cast<uint32_t>(n);
    // The modulo closes the rim: with n = 4 the last triangle is centre, centre + 4, centre + 1.
    for (uint32_t k = 0; k < rim; ++k)
        mesh.indices.insert(mesh.indices.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % rim});
}

}  // namespace

void appendConvex(Mesh& mesh, std::span<const Vec2> points, Color color) {
    const uint32_t first = vertexCount(mesh);
    for (Vec2 p : points)
        addVertex(mesh, p.x, p.y, color);
    fanFrom(mesh, first);
}

void appendConvex(Mesh& mesh, std::initializer_list<Vec2> points, Color color) {
    appendConvex(mesh, std::span<const Vec2>(points.begin(), points.size()), color);
}

void appendRect(Mesh& mesh, float x0, float y0, float x1, float y1, Color color) {
    appendConvex(mesh, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, color);
}

void appendBand(Mesh& mesh, Vec2 a, Vec2 b, float width, Color color) {
    const Vec2 d = (b - a).normalized();
    // Half the width, at right angles to the band. From (0,0) to (10,0) with width 2, n is (0,1)
    // and the corners run (0,1), (0,-1), (10,-1), (10,1), in order round the outline as the fan
    // needs.
    const Vec2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
    appendConvex(mesh, {a + n, a - n, b - n, b + n}, color);
}

void appendEllipse(Mesh& mesh, Vec2 c, float rx, float ry, Color color, int segments, float from, float to) {
    if (segments < 1)
        return;
    // The tolerance lets a full turn with float rounding error still count as whole.
    const bool whole = to - from >= kTau - 1e-4f;
    const uint32_t first = vertexCount(mesh);
    // A slice fans from its centre; a whole ellipse needs no centre point.
    if (!whole)
        addVertex(mesh, c.x, c.y, color);
    // A whole ellipse leaves out the end point, which would repeat the first. A slice needs both
    // ends: 4 segments take 5 rim points plus the centre, making 4 triangles.
    const int n = whole ? segments : segments + 1;
    for (int k = 0; k < n; ++k) {
        const float a = from + (to - from) * static_cast<float>(k) / static_cast<float>(segments);
        addVertex(mesh, c.x + rx * std::cos(a), c.y + ry * std::sin(a), color);
    }
    fanFrom(mesh, first);
}

void appendDisc(Mesh& mesh, Vec2 c, float r, Color inner, Color outer, int segments) {
    radial(mesh, c, segments, r, r, inner, outer);
}

void appendStar(Mesh& mesh, Vec2 c, int points, float tipR, float notchR, Color inner, Color outer) {
    // Doubling keeps the rim count even, so tips and notches still alternate where it closes.
    radial(mesh, c, points * 2, tipR, notchR, inner, outer);
}

void appendRing(Mesh& mesh, Vec2 c, float outerR, float innerR, Color outerColor, Color innerColor,
                int segments) {
    if (segments < 3)
        return;
    const uint32_t first = vertexCount(mesh);
    for (int k = 0; k < segments; ++k) {
        const float a = kTau * static_cast<float>(k) / static_cast<float>(segments);
        const float cs = std::cos(a), sn = std::sin(a);
        // Outer then inner at each angle is the pair layout appendQuadStripIndices reads.
        addVertex(mesh, c.x + outerR * cs, c.y + outerR * sn, outerColor);
        addVertex(mesh, c.x + innerR * cs, c.y + innerR * sn, innerColor);
    }
    appendQuadStripIndices(mesh, first, segments, true);
}

// Expects pairs of vertices stored consecutively from first and joins each pair to the next with
// two triangles. When closed, the last pair joins the first: with first = 0 and 3 pairs, the last
// quad is 4, 5, 0 and 0, 5, 1.
void appendQuadStripIndices(Mesh& mesh, uint32_t first, int pairs, bool closed) {
    if (pairs < 2)
        return;
    const auto n = static_cast<uint32_t>(pairs);
    const uint32_t quads = closed ? n : n - 1;
    for (uint32_t k = 0; k < quads; ++k) {
        const uint32_t a0 = first + 2 * k, a1 = a0 + 1;
        const uint32_t b0 = first + 2 * ((k + 1) % n), b1 = b0 + 1;
        mesh.indices.insert(mesh.indices.end(), {a0, a1, b0, b0, a1, b1});
    }
}

}  // namespace engine
