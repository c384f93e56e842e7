#pragma once
// Flat shapes appended to a mesh in the plane z = 0, each with its own vertices, so the game's
// procedural looks (ships, projectiles, level objects, effects) are a list of calls. They write
// straight into the mesh: redrawing a look every frame allocates nothing once the mesh has grown.
// None of them recalculates the bounds; call Mesh::recalculateBounds when the look is done.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

inline constexpr float kTau = 2.0f * kPi;

// The colour scaled towards black (f < 1) or brighter (f > 1), alpha kept.
constexpr Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A filled convex polygon, fanned from its first point.
void appendConvex(Mesh& mesh, std::span<const Vec2> points, Color color);
void appendConvex(Mesh& mesh, std::initializer_list<Vec2> points, Color color);

// The rectangle with corners (x0, y0) and (x1, y1).
void appendRect(Mesh& mesh, float x0, float y0, float x1, float y1, Color color);

// A band of the given width from a to b.
void appendBand(Mesh& mesh, Vec2 a, Vec2 b, float width, Color color);

// A filled ellipse of `segments` rim points, or, when from..to is less than a whole turn, the
// pie slice between those angles (radians, counter-clockwise from +x).
void appendEllipse(Mesh& mesh, Vec2 centre, float rx, float ry, Color color, int segments, float from = 0.0f,
                   float to = kTau);
inline void appendCircle(Mesh& mesh, Vec2 centre, float r, Color color, int segments) {
    appendEllipse(mesh, centre, r, r, color, segments);
}

// A disc fanned from a centre point, the colour blending from `inner` there to `outer` at the rim.
void appendDisc(Mesh& mesh, Vec2 centre, float r, Color inner, Color outer, int segments);

// A star of `points` tips at radius `tipR` (the first on +x) with notches at `notchR` between
// them, coloured like appendDisc.
void appendStar(Mesh& mesh, Vec2 centre, int points, float tipR, float notchR, Color inner, Color outer);

// A closed ring between two radii, the colour blending from the outer edge to the inner one.
void appendRing(Mesh& mesh, Vec2 centre, float outerR, float innerR, Color outerColor, Color innerColor,
                int segments);

// Triangles joining the vertex pairs (first + 2k, first + 2k + 1) for k < pairs, already in the
// mesh, into a strip of quads; `closed` joins the last pair back to the first.
void appendQuadStripIndices(Mesh& mesh, uint32_t first, int pairs, bool closed);

}  // namespace engine
