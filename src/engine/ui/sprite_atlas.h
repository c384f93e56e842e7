#pragma once
// Named regions of one texture (an atlas), each with optional nine-slice borders, so widgets
// can say "WeaponIcon-03" instead of texel coordinates.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/render_types.h"

namespace engine {

class Texture;

struct SpriteRegion {
    PixelRect rect;  // texels, y from the top row of the texture
    // Nine-slice borders in texels, measured inwards from each edge.
    int borderLeft = 0;
    int borderRight = 0;
    int borderBottom = 0;
    int borderTop = 0;
};

// Texture coordinates of a region (v = 0 at the bottom of the texture).
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::shared_ptr<Texture> texture) : m_texture(std::move(texture)) {}

    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    void add(std::string name, SpriteRegion region) { m_regions[std::move(name)] = region; }
    // Null for an unknown name.
    const SpriteRegion* find(std::string_view name) const;
    UvRect uvOf(const SpriteRegion& region) const;

private:
    std::shared_ptr<Texture> m_texture;
    std::map<std::string, SpriteRegion, std::less<>> m_regions;
};

}  // namespace engine
