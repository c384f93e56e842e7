/*
 * Supplies RGBA bytes from one of two sources: a stored image, or a function of (u, v) that is
 * sampled when pixels() asks for it. Assigning pixels drops the function and its sampled image.
 * The generators at the end return such functions; they capture their settings by value because
 * they run after the call that made them has returned, and the noisy ones share one wrapping value
 * noise.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/detail/device_texture.h"
#include "engine/render/render_types.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) {
    setPixels(width, height, std::move(rgba));
}

Texture::Texture(int width, int height, TextureGenerator generator)
    : m_width(std::max(1, width)), m_height(std::max(1, height)), m_generator(std::move(generator)) {}

Texture::~Texture() = default;

// Bad input gives a transparent black image instead of an error. This covers an array of the wrong
// length and a size such as 0 x 5, which becomes 1 x 5 with 20 zero bytes.
void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    const size_t expected = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4u;
    if (width <= 0 || height <= 0 || rgba.size() != expected)
        rgba.assign(expected, 0);
    m_rgba = std::move(rgba);
    m_generator = nullptr;
    m_generatedRgba.clear();
    m_generatedDivisor = 0;
    ++m_version;
}

const std::vector<uint8_t>& Texture::pixels(int detailDivisor, int& width, int& height) const {
    if (!m_generator) {
        width = m_width;
        height = m_height;
        return m_rgba;
    }
    const int divisor = std::max(1, detailDivisor);
    // Only the last divisor's image is kept; 0 marks none, as divisors here start at 1. A 256 x 64
    // texture at divisor 4 is sampled at 64 x 16. A new divisor overwrites the array that earlier
    // callers hold by reference.
    if (divisor != m_generatedDivisor) {
        m_generatedDivisor = divisor;
        m_generatedWidth = std::max(1, m_width / divisor);
        m_generatedHeight = std::max(1, m_height / divisor);
        m_generatedRgba.resize(static_cast<size_t>(m_generatedWidth) *
                               static_cast<size_t>(m_generatedHeight) * 4u);
        uint8_t* out = m_generatedRgba.data();
        for (int y = 0; y < m_generatedHeight; ++y) {
            // Row 0 is the top of the image, where v = 1.
            const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(m_generatedHeight);
            for (int x = 0; x < m_generatedWidth; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(m_generatedWidth);
                const Color c = m_generator(u, v);
                *out++ = toByte(c.r);
                *out++ = toByte(c.g);
                *out++ = toByte(c.b);
                *out++ = toByte(c.a);
            }
        }
    }
    width = m_generatedWidth;
    height = m_generatedHeight;
    return m_generatedRgba;
}

namespace textures {
namespace {

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// The same seed and cell give the same value, from 0 to 1 inclusive. Unsigned arithmetic keeps the
// overflowing products well defined.
float hash(uint32_t seed, int x, int y) {
    uint32_t h = seed ^ (static_cast<uint32_t>(x) * 0x8da6b343u) ^ (static_cast<uint32_t>(y) * 0xd8163841u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Value noise that tiles with the given period (in cells), so generated textures repeat
// without seams.
float valueNoise(uint32_t seed, float x, float y, int period) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    // The added p brings negative remainders back into range: with a period of 4, cell -1 becomes
    // 3 and cell 4 becomes 0, so opposite edges agree.
    auto cell = [&](int cx, int cy) {
        const int p = std::max(1, period);
        return hash(seed, ((cx % p) + p) % p, ((cy % p) + p) % p);
    };
    const float tx = x - fx;
    const float ty = y - fy;
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);
    const float top = lerp(cell(x0, y0), cell(x0 + 1, y0), sx);
    const float bottom = lerp(cell(x0, y0 + 1), cell(x0 + 1, y0 + 1), sx);
    return lerp(top, bottom, sy);
}

}  // namespace

float tilingNoise(uint32_t seed, float x, float y, int period) {
    return valueNoise(seed, x, y, period);
}

TextureGenerator gradient(Color bottom, Color top) {
    return [bottom, top](float, float v) { return mix(bottom, top, v); };
}

TextureGenerator noise(uint32_t seed, float cells, Color a, Color b) {
    // Whole cells only, so that u from 0 to 1 covers exactly one period: 5.7 cells become 5.
    const int period = std::max(1, static_cast<int>(cells));
    return [=](float u, float v) { return mix(a, b, valueNoise(seed, u * period, v * period, period)); };
}

TextureGenerator rock(uint32_t seed, Color base, Color dark) {
    return [=](float u, float v) {
        float n = 0.0f;
        float amplitude = 0.5f;
        for (int octave = 0, period = 4; octave < 4; ++octave, period *= 2, amplitude *= 0.5f)
            n += amplitude * valueNoise(seed + static_cast<uint32_t>(octave), u * period, v * period, period);
        // Thin dark seams where the low-frequency noise crosses its middle value.
        const float seam = std::fabs(valueNoise(seed ^ 0x51ed27u, u * 6.0f, v * 6.0f, 6) - 0.5f);
        const float crack = seam < 0.03f ? 0.6f : 0.0f;
        // The octaves add up to at most 0.9375, so n * 0.8 reaches 0.75; a crack can push the sum
        // to 1.35, hence the clamp.
        return mix(base, dark, clamp(n * 0.8f + crack, 0.0f, 1.0f));
    };
}

TextureGenerator softDisc(Color color) {
    return [color](float u, float v) {
        const float dx = u - 0.5f;
        const float dy = v - 0.5f;
        const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
        // Halfway to the edge d is 0.5 and alpha falls to a quarter; corners, where d is about
        // 1.41, clamp to 0.
        const float falloff = clamp(1.0f - d, 0.0f, 1.0f);
        return Color{color.r, color.g, color.b, color.a * falloff * falloff};
    };
}

}  // namespace textures
}  // namespace engine
