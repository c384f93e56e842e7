/*
 * Computes backdrop colours from noise, hashed spots and sine or stripe patterns. PlateTexel picks
 * a painter from kTexels by look, and MakePlateTexture wraps it as a texture; GetLook returns the
 * matching row of kLooks for the clear colour, stars and ambient light. Both tables are indexed by
 * the LOOK_ constants, so their order must agree. Painters depend on u and v alone, and every
 * pattern in them fits a whole number of times across the plate, which is what makes the edges
 * meet.
 */
#include "presentation/background_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/texture.h"

namespace background_looks {
namespace {

using engine::Color;
using engine::textures::tilingNoise;

// Clamping t lets callers stretch a noise value past 0..1 for contrast: mist * 1.6 - 0.3 is fully
// the first colour up to about 0.19 and fully the second from about 0.81. Alpha comes out as 1
// whatever the inputs hold.
Color mix(Color a, Color b, float t) {
    t = engine::clamp(t, 0.0f, 1.0f);
    return {engine::lerp(a.r, b.r, t), engine::lerp(a.g, b.g, t), engine::lerp(a.b, b.b, t), 1.0f};
}

// Adds light without a clamp, so a channel may pass 1; alpha is set to 1.
Color add(Color a, Color b, float k) {
    return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k, 1.0f};
}

// Octaves of tiling noise; `period` cells across the plate at the first octave.
float fbm(uint32_t seed, float u, float v, int period, int octaves) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o, period *= 2, amp *= 0.5f) {
        // The period given to the noise doubles together with the coordinates, so every octave
        // still wraps at the plate's edge. The seed shifts per octave to keep the layers from
        // repeating one pattern.
        sum += amp * tilingNoise(seed + static_cast<uint32_t>(o), u * static_cast<float>(period),
                                 v * static_cast<float>(period), period);
        norm += amp;
    }
    // Dividing by the summed weights, 0.875 for three octaves, makes this an average that stays in
    // the noise's own range. At least one octave is needed, or this is 0 / 0.
    return sum / norm;
}

// A repeatable value for a grid cell: the same seed and cell give the same result, so spots keep
// their place from texel to texel. The low 16 bits are scaled to 0..1, both ends included.
float hash01(uint32_t seed, int x, int y) {
    uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// 0..1 brightness of round spots on a grid of `cells` per plate, one spot per cell where the
// cell's hash passes `chance`, at a jittered place and radius.
float spots(uint32_t seed, float u, float v, int cells, float chance, float radius) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    float best = 0.0f;
    // A spot can spill out of its cell, so the eight neighbours are searched too. Centres lie 0.2
    // to 0.8 into a cell and the radius grows to 1.5 times `radius`, so one ring of neighbours is
    // enough while `radius` is at most 0.8.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            // Hashes use the wrapped cell but positions the unwrapped one. With 9 cells, -1 wraps
            // to 8, so a spot cut by the right edge continues at the left. The extra + cells is
            // needed because % keeps the minus sign.
            const int wx = ((gx % cells) + cells) % cells, wy = ((gy % cells) + cells) % cells;
            if (hash01(seed, wx, wy) > chance)
                continue;
            // The offsets to the seed give position and size their own hashes, separate from the
            // one that decides whether a spot exists.
            const float px = static_cast<float>(gx) + 0.2f + 0.6f * hash01(seed + 1, wx, wy);
            const float py = static_cast<float>(gy) + 0.2f + 0.6f * hash01(seed + 2, wx, wy);
            const float r = radius * (0.5f + hash01(seed + 3, wx, wy));
            const float d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py)) / r;
            // Brightness falls evenly from 1 at the centre to 0 at the rim; taking the largest
            // keeps overlapping spots from adding up.
            best = std::max(best, 1.0f - std::min(d, 1.0f));
        }
    return best;
}

// Violet and teal mists with pale spore lights drifting in them.
Color alienWorld(float u, float v) {
    const float warp = fbm(11, u, v, 2, 3);
    // Shifting u by a noise that itself tiles bends the mist without opening a seam.
    const float mist = fbm(12, u + warp * 0.35f, v, 3, 4);
    Color c = mix({0.07f, 0.025f, 0.11f}, {0.03f, 0.12f, 0.13f}, mist * 1.6f - 0.3f);
    // v * 3 makes three full waves over the plate, so top and bottom meet; a fractional factor
    // would show a seam.
    const float bands = 0.5f + 0.5f * std::sin((v * 3.0f + warp * 1.2f) * 2.0f * engine::kPi);
    c = add(c, {0.06f, 0.02f, 0.08f}, bands * bands * 0.6f);
    const float glow = spots(13, u, v, 9, 0.35f, 0.45f);
    return add(c, {0.22f, 0.38f, 0.20f}, glow * glow * 0.8f);
}

// A far rock wall: dull brown stone, dark cracks and dripping streaks.
Color darkCaves(float u, float v) {
    const float rock = fbm(21, u, v, 4, 4);
    Color c = mix({0.030f, 0.026f, 0.024f}, {0.115f, 0.092f, 0.072f}, rock * 1.5f - 0.25f);
    // The first noise has a fixed second coordinate, so it varies across the plate but not down
    // it, which gives vertical streaks. The coarse second noise fades them in and out along their
    // length.
    const float streak = tilingNoise(22, u * 24.0f, 0.5f, 24) * tilingNoise(25, u * 3.0f, v * 3.0f, 3) * 1.6f;
    // Only the peaks darken: a streak of 0.82 mixes in 0.4, anything up to 0.62 nothing.
    c = mix(c, {0.02f, 0.018f, 0.016f}, std::max(0.0f, streak - 0.62f) * 2.0f);
    // Noise crosses 0.5 along thin winding lines, so a narrow band around that value draws cracks.
    const float crack = std::fabs(fbm(23, u, v, 3, 3) - 0.5f);
    if (crack < 0.006f)
        c = mix(c, {0.0f, 0.0f, 0.0f}, 0.45f);
    const float ember = spots(24, u, v, 14, 0.18f, 0.18f);
    return add(c, {0.35f, 0.16f, 0.05f}, ember * ember * 0.6f);
}

// Black space with faint blue and magenta nebulae and a dust of tiny fixed stars.
Color deepSpace(float u, float v) {
    Color c{0.006f, 0.008f, 0.022f, 1.0f};
    const float warp = fbm(31, u, v, 2, 3);
    const float cloud = fbm(32, u + warp * 0.5f, v - warp * 0.3f, 2, 5);
    // The floor at 0 leaves space empty where cloud is below about 0.29, and it is required: pow
    // of a negative number with exponent 1.5 is not a number. A cloud of 0.5 gives a density of
    // about 0.37.
    const float density = 1.8f * std::pow(std::max(0.0f, cloud * 1.7f - 0.5f), 1.5f);
    const float hue = fbm(33, u, v, 2, 2);
    c = add(c, mix({0.06f, 0.09f, 0.26f}, {0.22f, 0.05f, 0.18f}, hue * 1.8f - 0.4f), density);
    const float dust = spots(34, u, v, 64, 0.22f, 0.12f);
    return add(c, {0.8f, 0.82f, 0.9f}, dust * 0.55f);
}

// A nursery wallpaper in dim evening colours: stripes and two kinds of dots.
Color toyLand(float u, float v) {
    Color c{0.085f, 0.115f, 0.20f, 1.0f};
    // Diagonal stripes, eight per plate in either direction; the whole number keeps them
    // continuous across the edges.
    const float stripe = std::fmod((u + v) * 8.0f, 1.0f);
    if (stripe < 0.5f)
        c = {0.105f, 0.14f, 0.235f, 1.0f};
    constexpr int kCells = 8;
    const float x = u * kCells, y = v * kCells;
    const float fx = x - std::floor(x) - 0.5f, fy = y - std::floor(y) - 0.5f;
    // Colours alternate like a chessboard. The even cell count matters: cell 7 and the next
    // plate's cell 0 still differ.
    const bool odd = (static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(y))) % 2 != 0;
    const float r = std::sqrt(fx * fx + fy * fy);
    if (r < 0.22f)
        c = odd ? Color{0.28f, 0.25f, 0.10f, 1.0f} : Color{0.10f, 0.25f, 0.22f, 1.0f};
    else if (r < 0.26f)
        c = mix(c, {0.02f, 0.03f, 0.06f}, 0.6f);
    return mix(c, {0.05f, 0.06f, 0.11f}, fbm(41, u, v, 4, 2) * 0.5f);
}

// The menus: a quiet blue haze.
Color menu(float u, float v) {
    const float n = fbm(51, u, v, 3, 4);
    return mix({0.02f, 0.03f, 0.07f}, {0.07f, 0.10f, 0.19f}, n * 1.4f - 0.2f);
}

using Texel = Color (*)(float, float);
constexpr Texel kTexels[LOOKS] = {alienWorld, darkCaves, deepSpace, toyLand, menu};

// The number after each tint list must match the tints given. The menu row leaves out the ambient
// light and so takes the default of full white.
const Look kLooks[LOOKS] = {
    {"alien world",
     {0.05f, 0.03f, 0.08f, 1.0f},
     {{{{0.70f, 1.00f, 0.80f, 1.0f}, {0.85f, 0.70f, 1.00f, 1.0f}}}, 2, 14.0f, 7.0f},
     {0.40f, 0.37f, 0.50f, 1.0f}},
    {"dark caves",
     {0.03f, 0.025f, 0.02f, 1.0f},
     {{{{1.00f, 0.62f, 0.25f, 1.0f}, {0.90f, 0.80f, 0.55f, 1.0f}}}, 2, 10.0f, 6.0f},
     {0.28f, 0.25f, 0.22f, 1.0f}},
    {"deep space",
     {0.005f, 0.007f, 0.02f, 1.0f},
     {{{{1.00f, 1.00f, 1.00f, 1.0f}, {0.70f, 0.82f, 1.00f, 1.0f}, {1.00f, 0.92f, 0.70f, 1.0f}}},
      3,
      16.0f,
      7.0f},
     {0.36f, 0.40f, 0.52f, 1.0f}},
    {"toy land",
     {0.08f, 0.11f, 0.19f, 1.0f},
     {{{{1.00f, 0.50f, 0.75f, 1.0f},
        {1.00f, 0.90f, 0.35f, 1.0f},
        {0.45f, 0.90f, 1.00f, 1.0f},
        {0.60f, 1.00f, 0.50f, 1.0f}}},
      4,
      16.0f,
      9.0f},
     {0.55f, 0.55f, 0.62f, 1.0f}},
    {"menu", {0.03f, 0.04f, 0.09f, 1.0f}, {{{{1.0f, 1.0f, 1.0f, 1.0f}}}, 1, 12.0f, 6.0f}},
};

}  // namespace

int LookOf(int backgroundId) {
    // Works because the menu's number directly follows those of the play backgrounds.
    return backgroundId >= 0 && backgroundId < LOOK_MENU ? backgroundId : LOOK_MENU;
}

const Look& GetLook(int look) {
    return kLooks[look >= 0 && look < LOOKS ? look : LOOK_MENU];
}

Color PlateTexel(int look, float u, float v) {
    // Falls back to the menu just as GetLook does, so plate and clear colour agree for an unknown
    // look.
    return kTexels[look >= 0 && look < LOOKS ? look : LOOK_MENU](u, v);
}

std::shared_ptr<engine::Texture> MakePlateTexture(int look) {
    auto texture = engine::Texture::generate(PLATE_TEXELS, PLATE_TEXELS,
                                             [look](float u, float v) { return PlateTexel(look, u, v); });
    // Soft art hides the nearest texel, and a software renderer stretches it without a
    // scratch copy of the view per plate.
    texture->setFilter(engine::TextureFilter::Nearest);
    return texture;
}

}  // namespace background_looks
