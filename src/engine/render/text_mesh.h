#pragma once
// A label in the world: text (with colour markup) drawn as a textured quad by the object's
// MeshRenderer (added if missing), so it sorts, culls and sits in cameras like any mesh.
// One text pixel is unitsPerPixel world units; the quad's left edge, centre or right edge
// (by the alignment) is at the object's position, vertically centred. The texture comes
// from the text cache, so setting the same text again makes nothing new.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/render/text_renderer.h"

namespace engine {

class Mesh;
class MeshRenderer;

class TextMesh : public Component {
public:
    TextMesh() = default;
    explicit TextMesh(std::string text, TextStyle style = {}) : m_text(std::move(text)), m_style(style) {}

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const TextStyle& style() const { return m_style; }
    void setStyle(const TextStyle& style);
    float unitsPerPixel() const { return m_unitsPerPixel; }
    void setUnitsPerPixel(float units);
    // World size of the quad (0 x 0 without fonts or text).
    Vec2 size() const { return m_size; }

protected:
    void awake() override;

private:
    void rebuild();

    std::string m_text;
    TextStyle m_style;
    float m_unitsPerPixel = 1.0f;
    Vec2 m_size;
    std::shared_ptr<Mesh> m_mesh;
    Ref<MeshRenderer> m_renderer;
};

}  // namespace engine
