/*
 * Draws a rectangle with a plain colour, a whole texture or an atlas region. The setters store the
 * source and set m_textureDirty; prepare() then resolves it through applyTexture(), which updates
 * the uvs, the missing flag and the material. buildMesh() uses those results, so it must come
 * after prepare().
 */
#include "engine/ui/sprite.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

namespace engine {

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    // Dropping the atlas makes region() and applyTexture() take the whole-texture path.
    m_atlas.reset();
    m_spriteName.clear();
    m_textureDirty = true;
    markMeshDirty();
}

void Sprite::setAtlas(std::shared_ptr<const SpriteAtlas> atlas, std::string spriteName) {
    m_atlas = std::move(atlas);
    m_texture = m_atlas ? m_atlas->texture() : nullptr;
    m_spriteName = std::move(spriteName);
    m_textureDirty = true;
    markMeshDirty();
}

void Sprite::setSpriteName(std::string name) {
    if (name == m_spriteName)
        return;
    m_spriteName = std::move(name);
    m_textureDirty = true;
    markMeshDirty();
}

const SpriteRegion* Sprite::region() const {
    if (m_atlas)
        return m_atlas->find(m_spriteName);
    // Its rectangle is filled in by applyTexture(), so after setTexture() it is out of date until
    // prepare() has run.
    return &m_wholeTexture;
}

void Sprite::prepare() {
    if (m_textureDirty)
        applyTexture();
}

void Sprite::applyTexture() {
    m_textureDirty = false;
    m_missing = false;
    // Back to the full 0 to 1 range, which a whole texture keeps.
    m_uv = {};
    if (m_atlas) {
        const SpriteRegion* r = m_atlas->find(m_spriteName);
        m_missing = r == nullptr;
        if (r)
            m_uv = m_atlas->uvOf(*r);
    } else {
        m_wholeTexture = {};
        if (m_texture)
            m_wholeTexture.rect = {0, 0, m_texture->width(), m_texture->height()};
    }
    if (MeshRenderer* r = renderer())
        r->material().texture = m_missing ? nullptr : m_texture;
}

void Sprite::buildMesh(Mesh& mesh) {
    if (m_missing) {
        mesh.vertices.clear();
        mesh.uvs.clear();
        mesh.indices.clear();
        return;
    }
    Widget::buildMesh(mesh);
    // Corners run lower left, lower right, upper right, upper left, and must match the vertex
    // order of the base mesh.
    mesh.uvs = {{m_uv.u0, m_uv.v0}, {m_uv.u1, m_uv.v0}, {m_uv.u1, m_uv.v1}, {m_uv.u0, m_uv.v1}};
}

}  // namespace engine
