#pragma once
// The profile screen's colour picker: a texture of every hue across, fading to white toward
// the top and to black toward the bottom, and the bilinear reading of a texture at (u, v).
#include <memory>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

// u: hue 0..1 left to right; v: 0 black at the bottom, 0.5 the pure hue, 1 white at the top.
engine::Color ColorPickerColorAt(float u, float v);
std::shared_ptr<engine::Texture> MakeColorPickerTexture(int width = 128, int height = 64);

// The texture's colour at (u, v), both clamped to 0..1 (v = 0 at the bottom), blending the
// four nearest texel centres; the alpha is the texture's. Transparent for an empty texture.
engine::Color SampleBilinear(const engine::Texture& texture, float u, float v);
