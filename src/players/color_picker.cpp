/*
 * Computes the picker's colours by formula, bakes them into a texture and blends colours out of
 * stored pixels. ColorPickerColorAt defines the colour field, and MakeColorPickerTexture evaluates
 * it once per pixel. SampleBilinear knows nothing of that formula and reads whatever texture it is
 * given. Pixel rows count from the top while v rises from the bottom, so both texture functions
 * flip v.
 */
#include "players/color_picker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/texture.h"

namespace {

// The hue wraps to 0..1 and spreads over six sectors, in which one channel is full, one is zero
// and x ramps. Hue 0.25 gives h = 1.5, sector 1 and x = 0.5, so {0.5, 1, 0}.
engine::Color hueColor(float hue) {
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    switch (static_cast<int>(h)) {
        case 0:
            return {1.0f, x, 0.0f};
        case 1:
            return {x, 1.0f, 0.0f};
        case 2:
            return {0.0f, 1.0f, x};
        case 3:
            return {0.0f, x, 1.0f};
        case 4:
            return {x, 0.0f, 1.0f};
        default:
            return {1.0f, 0.0f, x};
    }
}

engine::Color mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

engine::Color ColorPickerColorAt(float u, float v) {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    // The last column repeats the first hue's neighbour instead of wrapping back to red.
    const engine::Color hue = hueColor(std::min(u, 0.999f));
    // Each half of v is stretched to 0..1: 0.25 lies midway from black to the hue, 0.75 midway
    // from the hue to white.
    if (v < 0.5f) {
        return mix({0.0f, 0.0f, 0.0f}, hue, v * 2.0f);
    }
    return mix(hue, {1.0f, 1.0f, 1.0f}, (v - 0.5f) * 2.0f);
}

std::shared_ptr<engine::Texture> MakeColorPickerTexture(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row 0 is the top of the image.
            const float u = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
            // Dividing by height - 1 puts the outer rows exactly at v = 1 and v = 0; a single row
            // skips the division by zero.
            const float v = height > 1 ? 1.0f - static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
            const engine::Color c = ColorPickerColorAt(u, v);
            uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u];
            p[0] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
            p[3] = 255;
        }
    }
    return engine::Texture::fromPixels(width, height, std::move(rgba));
}

engine::Color SampleBilinear(const engine::Texture& texture, float u, float v) {
    int w = 0;
    int h = 0;
    const std::vector<uint8_t>& px = texture.pixels(1, w, h);
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4u) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    // clamp would let NaN through to the integer casts below, where the result is undefined.
    u = std::isfinite(u) ? std::clamp(u, 0.0f, 1.0f) : 0.0f;
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    // Texel centres sit at (i + 0.5) / size; rows count from the top.
    const float fx = std::clamp(u * static_cast<float>(w) - 0.5f, 0.0f, static_cast<float>(w - 1));
    const float fy = std::clamp((1.0f - v) * static_cast<float>(h) - 0.5f, 0.0f, static_cast<float>(h - 1));
    // fx is not negative, so the cast rounds down: u = 0.5 with w = 4 gives fx = 1.5, blending
    // columns 1 and 2 equally.
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, w - 1);
    const int y1 = std::min(y0 + 1, h - 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    auto texel = [&](int x, int y) {
        const uint8_t* p =
            &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4u];
        return engine::Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    };
    return mix(mix(texel(x0, y0), texel(x1, y0), tx), mix(texel(x0, y1), texel(x1, y1), tx), ty);
}
