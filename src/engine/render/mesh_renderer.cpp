/*
 * Supplies a default material on demand and derives world bounds from the mesh; without a mesh or
 * vertices the bounds stay empty.
 */
#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Material& MeshRenderer::material() {
    if (m_materials.empty())
        m_materials.emplace_back();
    return m_materials.front();
}

Bounds MeshRenderer::worldBounds() const {
    Bounds out;
    if (!m_mesh)
        return out;
    const Bounds& b = m_mesh->bounds();
    if (b.empty())
        return out;
    const Transform& t = transform();
    // Bits of i pick min or max per axis (5 is max x, min y, max z). Under rotation any corner can
    // become the extreme one.
    for (int i = 0; i < 8; ++i)
        out.add(t.transformPoint(
            {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z}));
    return out;
}

}  // namespace engine
