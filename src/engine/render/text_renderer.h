#pragma once
// Text: lays out a string with the colour markup, word wrapping and alignment, and turns it
// into a texture (colours baked in) with DejaVu Sans. Results are cached by text, font size,
// weight, colour, wrap width and alignment, so a label that does not change makes no new
// texture from frame to frame; the least recently used entries go when the cache is full.
// A missing font file is reported once on stderr; then text draws nothing and measures 0.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Texture;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    int size = 24;  // pixels
    bool bold = false;
    Color color{};  // colour outside any markup; its alpha applies to all of the text
    TextAlign align = TextAlign::Left;
    int maxWidth = 0;  // pixels; 0: no wrapping
};

struct TextSettings {
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    size_t cacheLimit = 256;
};

class TextRenderer {
public:
    explicit TextRenderer(TextSettings settings = {});
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The text as a texture, or null for empty text or without fonts.
    std::shared_ptr<Texture> render(std::string_view text, const TextStyle& style);
    // Size in pixels of the laid-out text (wrapped when style.maxWidth is set).
    Vec2 measure(std::string_view text, const TextStyle& style);

    // False once a font file failed to open.
    bool fontsAvailable() const;
    long long texturesCreated() const;
    size_t cacheSize() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
