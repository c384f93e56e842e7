#pragma once
// A sprite drawn in nine pieces: the corners keep their size, the edges stretch along one
// axis and the centre along both, so a framed box can take any size without its frame
// smearing. The borders come from the atlas region (or setBorders for a whole texture), in
// texels; borderScale turns texels into interface units.
#include "engine/ui/sprite.h"

namespace engine {

// Insets of the nine-slice frame: in units for geometry, in texture coordinates for uvs.
struct SliceInsets {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

// Fills mesh with the nine pieces of a rectangle at min with size; borders that do not fit
// shrink in proportion so that opposite borders meet instead of overlapping. Without
// fillCenter the middle piece is left out (a frame only).
void buildSlicedMesh(Mesh& mesh, Vec2 min, Vec2 size, SliceInsets borders, UvRect uv, SliceInsets uvBorders,
                     bool fillCenter);

class SlicedSprite : public Sprite {
public:
    SlicedSprite() = default;
    explicit SlicedSprite(Vec2 size, Color color = {}) : Sprite(size, color) {}

    // Borders in texels for a whole texture (atlas regions carry their own).
    void setBorders(int left, int right, int bottom, int top);
    float borderScale() const { return m_borderScale; }
    void setBorderScale(float unitsPerTexel);
    bool fillCenter() const { return m_fillCenter; }
    void setFillCenter(bool fill);

protected:
    void buildMesh(Mesh& mesh) override;

private:
    SpriteRegion m_ownBorders;
    float m_borderScale = 1.0f;
    bool m_fillCenter = true;
};

}  // namespace engine
