/*
 * Builds a nine-piece mesh from a four by four grid of vertices, and feeds it from a sprite's
 * region, borders and texture size. The setters store border settings and mark the mesh dirty;
 * buildMesh() then converts the texel borders twice, into units for positions and into texture
 * coordinates for uvs. It reads the uv rectangle that the base class works out in prepare(), so
 * that has to run first.
 */
#include "engine/ui/sliced_sprite.h"

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Shrinks a pair of borders to fit a length, keeping their ratio.
void fit(float& a, float& b, float length) {
    // Borders of 30 and 10 in a length of 20 give k = 0.5 and become 15 and 5.
    const float sum = a + b;
    if (sum > length && sum > 0.0f) {
        const float k = length / sum;
        a *= k;
        b *= k;
    }
}

}  // namespace

void buildSlicedMesh(Mesh& mesh, Vec2 min, Vec2 size, SliceInsets b, UvRect uv, SliceInsets ub,
                     bool fillCenter) {
    // Only the geometry borders shrink. The uv borders stay whole, so in a box that is too small
    // the corner art is squeezed, not cropped.
    fit(b.left, b.right, size.x);
    fit(b.bottom, b.top, size.y);
    const float xs[4] = {min.x, min.x + b.left, min.x + size.x - b.right, min.x + size.x};
    const float ys[4] = {min.y, min.y + b.bottom, min.y + size.y - b.top, min.y + size.y};
    const float us[4] = {uv.u0, uv.u0 + ub.left, uv.u1 - ub.right, uv.u1};
    const float vs[4] = {uv.v0, uv.v0 + ub.bottom, uv.v1 - ub.top, uv.v1};

    mesh.vertices.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    mesh.subMeshes.clear();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            mesh.vertices.push_back({xs[col], ys[row], 0.0f});
            mesh.uvs.push_back({us[col], vs[row]});
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (!fillCenter && row == 1 && col == 1)
                continue;
            // Lower left vertex of the cell, with four vertices to a row. Row 1, column 2 gives i
            // = 6, and its corners are 6, 7, 11 and 10.
            const uint32_t i = static_cast<uint32_t>(row * 4 + col);
            mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 5, i, i + 5, i + 4});
        }
}

void SlicedSprite::setBorders(int left, int right, int bottom, int top) {
    m_ownBorders.borderLeft = left;
    m_ownBorders.borderRight = right;
    m_ownBorders.borderBottom = bottom;
    m_ownBorders.borderTop = top;
    markMeshDirty();
}

void SlicedSprite::setBorderScale(float unitsPerTexel) {
    m_borderScale = unitsPerTexel < 0.0f ? 0.0f : unitsPerTexel;
    markMeshDirty();
}

void SlicedSprite::setFillCenter(bool fill) {
    m_fillCenter = fill;
    markMeshDirty();
}

void SlicedSprite::buildMesh(Mesh& mesh) {
    const SpriteRegion* region = this->region();
    if (!region) {
        Sprite::buildMesh(mesh);  // unknown atlas name: empty
        return;
    }
    // A whole texture takes the borders given here; an atlas region its own.
    const SpriteRegion& borders = spriteName().empty() ? m_ownBorders : *region;
    const SliceInsets units{static_cast<float>(borders.borderLeft) * m_borderScale,
                            static_cast<float>(borders.borderRight) * m_borderScale,
                            static_cast<float>(borders.borderBottom) * m_borderScale,
                            static_cast<float>(borders.borderTop) * m_borderScale};
    const UvRect uvr = uv();
    // A missing or zero-sized texture counts as one texel, which keeps the divisions below finite.
    const float tw = texture() && texture()->width() > 0 ? static_cast<float>(texture()->width()) : 1.0f;
    const float th = texture() && texture()->height() > 0 ? static_cast<float>(texture()->height()) : 1.0f;
    // Border scale is left out here: it changes how large the frame is drawn, not which texels it
    // shows.
    const SliceInsets uvBorders{
        static_cast<float>(borders.borderLeft) / tw, static_cast<float>(borders.borderRight) / tw,
        static_cast<float>(borders.borderBottom) / th, static_cast<float>(borders.borderTop) / th};
    buildSlicedMesh(mesh, localMin(), m_size, units, uvr, uvBorders, m_fillCenter);
}

}  // namespace engine
