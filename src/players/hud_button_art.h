#pragma once
// The pictures of the on-screen buttons, drawn from shapes so every resolution gets them
// sharp: a round backing and a white glyph laid over it, both tinted by their sprites.
#include <memory>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

namespace hud {

enum class Glyph { Disc, ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Plus, Minus, Cross, Flame, Box, Tick };
inline constexpr int kGlyphCount = static_cast<int>(Glyph::Tick) + 1;

// Coverage of a glyph at (u, v) in [0, 1]² (v up): 0 outside, 1 inside, soft at the edges.
float GlyphCoverage(Glyph glyph, float u, float v);

std::shared_ptr<engine::Texture> MakeGlyphTexture(Glyph glyph);

}  // namespace hud
