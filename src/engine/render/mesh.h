#pragma once
// Triangle mesh: positions (z is depth, used only to sort draws), optional per-vertex
// colours and texture coordinates, triangle indices and optional sub-meshes (one per
// material). Renderers share meshes through std::shared_ptr, so a hundred terrain pieces or
// five hundred particles never copy one.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

struct SubMesh {
    int firstIndex = 0;
    int indexCount = 0;
};

class Mesh {
public:
    std::vector<Vec3> vertices;
    std::vector<Color> colors;  // empty: every vertex white
    std::vector<Vec2> uvs;      // empty: the texture spans the bounds; kept within 0..1 when drawn
    std::vector<uint32_t> indices;
    // Empty: one sub-mesh covering every index. Material i of a renderer draws sub-mesh i
    // (the last one when there are more materials than sub-meshes).
    std::vector<SubMesh> subMeshes;

    // Call after changing vertices; bounds() does not track edits by itself (it only fills
    // in bounds that were never computed).
    void recalculateBounds();
    const Bounds& bounds() const;

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    // The index range of sub-mesh i, clamped to the index list so a stale range never reads
    // past it.
    SubMesh subMesh(int i) const;
    // False when an index points past the vertex list or the count is not a multiple of 3.
    bool valid() const;

    // A w x h rectangle centred on the origin, uvs 0..1 with v = 0 at the bottom.
    static std::shared_ptr<Mesh> makeQuad(float width, float height, Color color = {});
    // A filled convex polygon (fan from the first point), in the plane z = 0.
    static std::shared_ptr<Mesh> makePolygon(const std::vector<Vec2>& outline, Color color = {});

private:
    mutable Bounds m_bounds;
};

}  // namespace engine
