#pragma once
// Text with the colour markup ("[RRGGBB]red[-] plain"), a font size in interface units, an
// alignment and an optional maximum width (in units) past which lines wrap. The colour is the
// text's outside any markup. The label sizes itself to its text; the pivot places that box.
// Text is drawn at the screen's pixel size (font size x pixels per unit) so it stays sharp
// at every resolution, through the renderer's text cache.
#include <string>

#include "engine/render/text_renderer.h"
#include "engine/ui/widget.h"

namespace engine {

class TextRenderer;

class Label : public Widget {
public:
    Label() = default;
    explicit Label(std::string text, float fontSize = 24.0f)
        : m_text(std::move(text)), m_fontSize(fontSize) {}

    const std::string& text() const { return m_text; }
    // Setting the same text again does nothing.
    void setText(std::string text);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float units);
    bool bold() const { return m_bold; }
    void setBold(bool bold);
    TextAlign alignment() const { return m_align; }
    void setAlignment(TextAlign align);
    // 0: no wrapping.
    float maxWidth() const { return m_maxWidth; }
    void setMaxWidth(float units);

protected:
    void prepare() override;
    void buildMesh(Mesh& mesh) override;
    Color materialColor() const override { return {1.0f, 1.0f, 1.0f, finalColor().a}; }

private:
    TextRenderer* textRenderer() const;

    std::string m_text;
    float m_fontSize = 24.0f;
    bool m_bold = false;
    TextAlign m_align = TextAlign::Left;
    float m_maxWidth = 0.0f;
    bool m_textDirty = true;
    // What the current texture was made from.
    float m_builtPixelsPerUnit = 0.0f;
    Color m_builtColor{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
