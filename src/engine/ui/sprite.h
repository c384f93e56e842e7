#pragma once
// A rectangle filled with a colour, a whole texture, or a named region of an atlas. The
// colour tints the texture; without a texture the rectangle is the plain colour.
#include <memory>
#include <string>

#include "engine/ui/sprite_atlas.h"
#include "engine/ui/widget.h"

namespace engine {

class Texture;

class Sprite : public Widget {
public:
    Sprite() = default;
    explicit Sprite(Vec2 size, Color color = {}) {
        m_size = size;
        setColor(color);
    }

    const std::shared_ptr<Texture>& texture() const { return m_texture; }
    // The whole texture (null: a plain colour); forgets any atlas region.
    void setTexture(std::shared_ptr<Texture> texture);
    // A region of an atlas by name; an unknown name leaves the sprite empty (nothing drawn)
    // until a known one is set.
    void setAtlas(std::shared_ptr<const SpriteAtlas> atlas, std::string spriteName = {});
    void setSpriteName(std::string name);
    const std::string& spriteName() const { return m_spriteName; }
    // The current region in texels (the whole texture when no atlas is used); null when the
    // name is unknown.
    const SpriteRegion* region() const;

protected:
    void buildMesh(Mesh& mesh) override;
    void prepare() override;
    UvRect uv() const { return m_uv; }

private:
    void applyTexture();

    std::shared_ptr<Texture> m_texture;
    std::shared_ptr<const SpriteAtlas> m_atlas;
    std::string m_spriteName;
    SpriteRegion m_wholeTexture;
    UvRect m_uv;
    bool m_missing = false;
    bool m_textureDirty = true;
};

}  // namespace engine
