/*
 * Looks up atlas regions by name and converts their texel rectangles, counted from the top row, to
 * texture coordinates counted from the bottom.
 */
#include "engine/ui/sprite_atlas.h"

#include "engine/render/texture.h"

namespace engine {

const SpriteRegion* SpriteAtlas::find(std::string_view name) const {
    auto it = m_regions.find(name);
    return it == m_regions.end() ? nullptr : &it->second;
}

UvRect SpriteAtlas::uvOf(const SpriteRegion& r) const {
    const float w = m_texture && m_texture->width() > 0 ? static_cast<float>(m_texture->width()) : 1.0f;
    const float h = m_texture && m_texture->height() > 0 ? static_cast<float>(m_texture->height()) : 1.0f;
    // In a 256 by 128 texture, a rectangle at (64, 32) sized 64 by 32 gives u 0.25 to 0.5 and v
    // 0.5 to 0.75.
    return {static_cast<float>(r.rect.x) / w, 1.0f - static_cast<float>(r.rect.y + r.rect.h) / h,
            static_cast<float>(r.rect.x + r.rect.w) / w, 1.0f - static_cast<float>(r.rect.y) / h};
}

}  // namespace engine
