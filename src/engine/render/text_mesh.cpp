/*
 * Turns a label's string into a textured quad. The setters store their value and call rebuild(),
 * which does nothing until awake() has attached the mesh renderer and made the mesh, so values set
 * earlier take effect then. rebuild() sizes the quad from the texture it gets and hides the mesh
 * renderer when there is none.
 */
#include "engine/render/text_mesh.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

void TextMesh::awake() {
    MeshRenderer* r = gameObject().getComponent<MeshRenderer>();
    if (!r)
        r = &gameObject().addComponent<MeshRenderer>();
    m_renderer = Ref<MeshRenderer>(r);
    m_mesh = Mesh::makeQuad(1.0f, 1.0f);
    r->setMesh(m_mesh);
    // The text's colours are already in the texture, so lighting must not tint them.
    r->material().lit = false;
    rebuild();
}

void TextMesh::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    rebuild();
}

void TextMesh::setStyle(const TextStyle& style) {
    m_style = style;
    rebuild();
}

void TextMesh::setUnitsPerPixel(float units) {
    m_unitsPerPixel = units;
    rebuild();
}

void TextMesh::rebuild() {
    MeshRenderer* r = m_renderer.get();
    if (!r || !m_mesh)
        return;  // not awake yet: awake builds it
    // A Renderer's own text renderer comes first; a separately provided TextRenderer serves only
    // when there is no Renderer.
    TextRenderer* text = nullptr;
    if (Renderer* device = engine().service<Renderer>())
        text = &device->text();
    if (!text)
        text = engine().service<TextRenderer>();

    std::shared_ptr<Texture> texture = text ? text->render(m_text, m_style) : nullptr;
    Material& material = r->material();
    material.texture = texture;
    if (!texture) {
        m_size = {};
        r->setVisible(false);
        return;
    }
    r->setVisible(true);
    // A 200 x 40 texture at 0.01 units per pixel gives 2 x 0.4; centred, x runs from -1 to 1.
    const float w = static_cast<float>(texture->width()) * m_unitsPerPixel;
    const float h = static_cast<float>(texture->height()) * m_unitsPerPixel;
    m_size = {w, h};
    const float left =
        m_style.align == TextAlign::Left ? 0.0f : (m_style.align == TextAlign::Center ? -w * 0.5f : -w);
    m_mesh->vertices = {{left, -h * 0.5f, 0.0f},
                        {left + w, -h * 0.5f, 0.0f},
                        {left + w, h * 0.5f, 0.0f},
                        {left, h * 0.5f, 0.0f}};
    m_mesh->recalculateBounds();
}

}  // namespace engine
