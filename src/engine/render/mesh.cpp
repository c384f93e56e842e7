/*
 * Turns viewport fractions into pixels and gives renderers a mesh's bounds and index ranges.
 * Vertices are public and edits don't reach the cached bounds, so the factories here fill the
 * arrays first and call recalculateBounds last; code that moves vertices later has to do the same.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_shapes.h"

namespace engine {

// Edges are rounded rather than sizes, so neighbours sharing an edge meet exactly: on a width of
// 101, two halves cover 0 to 51 and 51 to 101. The vertical axis flips from bottom-up fractions to
// top-down pixels.
PixelRect viewportPixels(const ViewportRect& v, int screenWidth, int screenHeight) {
    auto edge = [](float fraction, int size) { return static_cast<int>(std::lround(fraction * size)); };
    const int left = edge(v.x, screenWidth);
    const int right = edge(v.x + v.w, screenWidth);
    const int bottom = edge(v.y, screenHeight);  // from the bottom
    const int top = edge(v.y + v.h, screenHeight);
    return {left, screenHeight - top, std::max(0, right - left), std::max(0, top - bottom)};
}

void Mesh::recalculateBounds() {
    m_bounds = {};
    for (const Vec3& v : vertices)
        m_bounds.add(v);
}

const Bounds& Mesh::bounds() const {
    if (m_bounds.empty())
        for (const Vec3& v : vertices)
            m_bounds.add(v);
    return m_bounds;
}

SubMesh Mesh::subMesh(int i) const {
    const int total = static_cast<int>(indices.size());
    if (subMeshes.empty())
        return {0, total};
    const SubMesh& s =
        subMeshes[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(subMeshes.size()) - 1))];
    // With 12 indices, a range starting at 4 with count 20 is cut to 8, then to 6 so that it holds
    // whole triangles.
    const int first = std::clamp(s.firstIndex, 0, total);
    const int count = std::clamp(s.indexCount, 0, total - first);
    return {first, count - count % 3};
}

bool Mesh::valid() const {
    if (indices.size() % 3 != 0)
        return false;
    const size_t n = vertices.size();
    return std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
}

std::shared_ptr<Mesh> Mesh::makeQuad(float width, float height, Color color) {
    auto mesh = std::make_shared<Mesh>();
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    mesh->vertices = {{-hw, -hh, 0.0f}, {hw, -hh, 0.0f}, {hw, hh, 0.0f}, {-hw, hh, 0.0f}};
    mesh->colors.assign(4, color);
    mesh->uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->recalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::makePolygon(const std::vector<Vec2>& outline, Color color) {
    auto mesh = std::make_shared<Mesh>();
    appendConvex(*mesh, outline, color);
    mesh->recalculateBounds();
    return mesh;
}

}  // namespace engine
