/*
 * Turns a string into a texture and shows it on a quad sized to match. The setters record the
 * style and mark the text dirty, and prepare() later renders the texture, hands it to the material
 * and derives m_size from its pixel dimensions. buildMesh() then relies on that size. Apart from
 * setText(), the setters here don't refresh, so the old size remains until prepare() runs again.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

void Label::setText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    m_textDirty = true;
    refresh();  // so size() answers for the new text at once
}

void Label::setFontSize(float units) {
    m_fontSize = units > 0.0f ? units : 1.0f;
    m_textDirty = true;
}

void Label::setBold(bool bold) {
    m_bold = bold;
    m_textDirty = true;
}

void Label::setAlignment(TextAlign align) {
    m_align = align;
    m_textDirty = true;
}

void Label::setMaxWidth(float units) {
    m_maxWidth = units > 0.0f ? units : 0.0f;
    m_textDirty = true;
}

TextRenderer* Label::textRenderer() const {
    if (Renderer* device = engine().service<Renderer>())
        return &device->text();
    return engine().service<TextRenderer>();
}

void Label::prepare() {
    const float ppu = pixelsPerUnit();
    // The base colour is baked into the texture (markup runs keep theirs); alpha is not, so
    // fades reuse one texture.
    Color base = color();
    base.a = 1.0f;
    // A new screen scale or base colour also forces a rebuild, since both are baked into the
    // pixels.
    if (!m_textDirty && ppu == m_builtPixelsPerUnit && base == m_builtColor)
        return;
    m_textDirty = false;
    m_builtPixelsPerUnit = ppu;
    m_builtColor = base;

    MeshRenderer* r = renderer();
    TextRenderer* text = textRenderer();
    std::shared_ptr<Texture> texture;
    if (text && !m_text.empty()) {
        TextStyle style;
        // A font size of 24 units at 1.5 pixels per unit asks for 36 pixels.
        style.size = std::max(1, static_cast<int>(std::lround(m_fontSize * ppu)));
        style.bold = m_bold;
        style.color = base;
        style.align = m_align;
        // A tiny positive width is held at 1 pixel, because rounding it to 0 would switch wrapping
        // off.
        style.maxWidth = m_maxWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(m_maxWidth * ppu))) : 0;
        texture = text->render(m_text, style);
    }
    if (r)
        r->material().texture = texture;
    // Back to units: a texture 72 pixels wide at 1.5 pixels per unit is 48 units wide. Empty text
    // gives a zero size, which buildMesh() turns into an empty mesh.
    m_size = texture ? Vec2{static_cast<float>(texture->width()) / ppu,
                            static_cast<float>(texture->height()) / ppu}
                     : Vec2{};
    markMeshDirty();
}

void Label::buildMesh(Mesh& mesh) {
    if (m_size.x <= 0.0f || m_size.y <= 0.0f) {
        mesh.vertices.clear();
        mesh.uvs.clear();
        mesh.indices.clear();
        return;
    }
    Widget::buildMesh(mesh);
}

}  // namespace engine
