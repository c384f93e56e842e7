/*
 * Paints each land type as a function of (u, v) built on wrapping value noise, and turns the
 * results into render and physics materials. landTexel picks the painter of a type, landMaterial
 * samples it into a generated texture or falls back to the flat colour of landBaseColor, and
 * applyLandLooks does this for every type and stores the results in the polygon manager. The
 * painters keep no state and use fixed seeds, so a type looks the same whenever it is built.
 * Pattern counts per tile are whole numbers so that opposite edges meet.
 */
#include "world/land_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/identifiers/land_types.h"
#include "engine/render/texture.h"
#include "world/script_polygon_manager.h"

namespace {

using engine::Color;
using L = LandTypeIds;

// Value noise on a lattice that wraps every `period` cells, so the tile repeats seamlessly.
float lattice(int x, int y, int period, uint32_t seed) {
    // The remainder of a negative number is negative in C++, so the period is added and taken
    // again: -1 with period 4 gives -1, then 3. A coordinate equal to the period becomes 0, which
    // joins the last cell to the first.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // Unsigned arithmetic may overflow here without harm; it simply wraps.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 16 bits become a value from 0 to 1, both ends included.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Eases t so that the slope is zero at 0 and 1, which hides the lattice lines: 0.25 becomes about
// 0.156.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

float noise(float u, float v, int period, uint32_t seed) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    // Blends the four lattice corners around the point. With u = 0.3 and period 4, x is 1.2, so
    // columns 1 and 2 are mixed at smooth(0.2), about 0.104.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = smooth(x - static_cast<float>(ix)), fy = smooth(y - static_cast<float>(iy));
    const float a = lattice(ix, iy, period, seed), b = lattice(ix + 1, iy, period, seed);
    const float c = lattice(ix, iy + 1, period, seed), d = lattice(ix + 1, iy + 1, period, seed);
    return engine::lerp(engine::lerp(a, b, fx), engine::lerp(c, d, fx), fy);
}

float fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Doubling the period per octave keeps every layer wrapping at the tile edge.
        sum += noise(u, v, period << o, seed + static_cast<uint32_t>(o)) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.9375 for four octaves) keeps the result in 0..1. It needs
    // at least one octave, or this is 0 / 0.
    return sum / norm;
}

Color mix(Color a, Color b, float t) {
    // The clamp lets painters overshoot on purpose: grass passes patches * 1.4 - 0.2, so low and
    // high noise settle on the pure end colours.
    t = engine::clamp(t, 0.0f, 1.0f);
    return {engine::lerp(a.r, b.r, t), engine::lerp(a.g, b.g, t), engine::lerp(a.b, b.b, t),
            engine::lerp(a.a, b.a, t)};
}

Color shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

float frac(float x) {
    return x - std::floor(x);
}

// Distance to the nearest mortar line of a brick wall of rows x cols per tile (0 on the line).
float brickEdge(float u, float v, int rows, int cols) {
    const float y = v * static_cast<float>(rows);
    const int row = static_cast<int>(std::floor(y));
    // Odd rows shift by half a brick. The row count must be even for the shift to continue
    // correctly across the tile edge.
    const float x = u * static_cast<float>(cols) + (row % 2 ? 0.5f : 0.0f);
    // Dividing by the counts brings both distances back to tile units, so upright and level joints
    // come out equally wide.
    const float ex = std::min(frac(x), 1.0f - frac(x)) / static_cast<float>(cols);
    const float ey = std::min(frac(y), 1.0f - frac(y)) / static_cast<float>(rows);
    return std::min(ex, ey);
}

Color grass(float u, float v) {
    const float patches = fbm(u, v, 4, 4, 11);
    const float blades = noise(u * 1.0f, v, 64, 12);
    Color c = mix({0.18f, 0.42f, 0.12f}, {0.42f, 0.70f, 0.22f}, patches * 1.4f - 0.2f);
    if (blades > 0.78f)
        c = shade(c, 1.25f);
    else if (blades < 0.2f)
        c = shade(c, 0.8f);
    return c;
}

Color stone(float u, float v) {
    const float n = fbm(u, v, 4, 5, 21);
    Color c = mix({0.30f, 0.30f, 0.33f}, {0.58f, 0.57f, 0.56f}, n * 1.5f - 0.25f);
    // Small wherever the noise crosses 0.5, so the test below draws thin lines along those
    // contours.
    const float crack = std::fabs(fbm(u, v, 3, 3, 22) - 0.5f);
    if (crack < 0.012f)
        c = shade(c, 0.45f);
    return c;
}

Color borderStone(float u, float v) {
    const float edge = brickEdge(u, v, 4, 2);
    const float n = fbm(u, v, 8, 3, 31);
    Color c = mix({0.16f, 0.17f, 0.24f}, {0.30f, 0.32f, 0.42f}, n);
    if (edge < 0.012f)
        return {0.07f, 0.07f, 0.10f, 1.0f};
    if (edge < 0.02f)
        c = shade(c, 1.2f);  // bevel catching light
    return c;
}

Color sand(float u, float v) {
    const float warp = fbm(u, v, 2, 3, 41);
    // Eight ripples per tile, bent by the warp. The warp already wraps, so only the 8 has to be
    // whole.
    const float ripple = 0.5f + 0.5f * std::sin((v * 8.0f + warp * 2.0f) * 2.0f * engine::kPi);
    // Read straight from the lattice without blending, giving one separate grain per 1/256 of the
    // tile.
    const float grain = lattice(static_cast<int>(u * 256.0f), static_cast<int>(v * 256.0f), 256, 42);
    Color c = mix({0.78f, 0.66f, 0.40f}, {0.93f, 0.84f, 0.58f}, ripple * 0.6f + grain * 0.4f);
    return c;
}

Color metal(float u, float v) {
    // The factor 1/32 cancels the period of 32 along v, stretching the noise into streaks. Their
    // ends differ at v = 0 and 1, where the seam below separates them.
    const float brushed = noise(u, v * 0.03125f, 32, 51) * 0.15f;
    Color c = shade(Color{0.50f, 0.54f, 0.60f}, 0.9f + brushed);
    const float px = frac(u * 2.0f), py = frac(v * 2.0f);
    const float seam = std::min(std::min(px, 1.0f - px), std::min(py, 1.0f - py));
    if (seam < 0.012f)
        return {0.18f, 0.20f, 0.23f, 1.0f};
    // Folding px and py to the nearer side puts a rivet in all four corners of each of the 2 x 2
    // panels.
    const float rx = std::min(px, 1.0f - px) - 0.06f, ry = std::min(py, 1.0f - py) - 0.06f;
    if (rx * rx + ry * ry < 0.0006f)
        return {0.80f, 0.83f, 0.88f, 1.0f};  // rivet
    return c;
}

Color reflector(float u, float v) {
    const float stripe = frac((u + v) * 4.0f);
    const float n = noise(u, v, 8, 61) * 0.1f;
    return stripe < 0.5f ? Color{0.55f + n, 0.92f, 1.0f, 1.0f} : Color{0.20f + n, 0.62f, 0.85f, 1.0f};
}

Color water(float u, float v) {
    const float w = fbm(u, v, 4, 3, 71);
    const float crest = 0.5f + 0.5f * std::sin((v * 6.0f + w * 1.5f) * 2.0f * engine::kPi);
    // Cubing narrows the bright crests: 0.5 drops to 0.125. Both colours share alpha 0.75, so the
    // water stays evenly translucent.
    return mix({0.08f, 0.25f, 0.55f, 0.75f}, {0.35f, 0.65f, 0.95f, 0.75f}, crest * crest * crest);
}

Color rubber(float u, float v) {
    const float n = fbm(u, v, 8, 2, 81);
    Color c = mix({0.55f, 0.10f, 0.32f}, {0.75f, 0.20f, 0.45f}, n);
    const float dx = frac(u * 6.0f) - 0.5f, dy = frac(v * 6.0f) - 0.5f;
    if (dx * dx + dy * dy < 0.05f)
        c = shade(c, 0.7f);
    return c;
}

Color cotton(float u, float v) {
    const float puffs = fbm(u, v, 4, 5, 91);
    return mix({0.74f, 0.72f, 0.82f}, {0.98f, 0.97f, 1.0f}, puffs * 1.6f - 0.3f);
}

Color lava(float u, float v) {
    const float ridge = 1.0f - std::fabs(fbm(u, v, 3, 4, 101) * 2.0f - 1.0f);
    // The high power leaves only thin veins: a ridge of 0.9 falls to about 0.23.
    const float glow = std::pow(ridge, 14.0f);
    const Color crust = mix({0.12f, 0.03f, 0.02f}, {0.28f, 0.07f, 0.03f}, noise(u, v, 16, 102));
    return mix(crust, {1.0f, 0.72f, 0.18f}, glow * 1.3f);
}

Color backgroundMask(float u, float v) {
    const float n = noise(u, v, 8, 111) * 0.03f;
    return {0.02f + n, 0.02f + n, 0.035f + n, 1.0f};
}

}  // namespace

Color landTexel(int type, float u, float v) {
    switch (type) {
        case L::TYPE_GRASS:
            return grass(u, v);
        case L::TYPE_STONE:
            return stone(u, v);
        case L::TYPE_BORDER_STONE:
            return borderStone(u, v);
        case L::TYPE_SAND:
            return sand(u, v);
        case L::TYPE_METAL:
            return metal(u, v);
        case L::TYPE_REFLECTOR:
            return reflector(u, v);
        case L::TYPE_WATER:
            return water(u, v);
        case L::TYPE_RUBBER:
            return rubber(u, v);
        case L::TYPE_COTTON:
            return cotton(u, v);
        case L::TYPE_LAVA:
            return lava(u, v);
        default:
            // Reached by the background mask and by unknown types alike.
            return backgroundMask(u, v);
    }
}

Color landBaseColor(int type) {
    // Indexed by type id, so the order must follow LandTypeIds. An invalid type gets the border
    // stone colour, unlike in landTexel.
    static constexpr Color kBase[L::TYPES_MAX] = {
        {0.30f, 0.56f, 0.17f}, {0.44f, 0.44f, 0.45f}, {0.23f, 0.24f, 0.33f},        {0.86f, 0.75f, 0.49f},
        {0.48f, 0.52f, 0.58f}, {0.38f, 0.77f, 0.92f}, {0.15f, 0.38f, 0.70f, 0.75f}, {0.64f, 0.15f, 0.38f},
        {0.88f, 0.86f, 0.93f}, {0.45f, 0.13f, 0.04f}, {0.03f, 0.03f, 0.045f}};
    return L::isValidType(type) ? kBase[type] : kBase[L::TYPE_BORDER_STONE];
}

engine::Material landMaterial(int type, int qualityLevel) {
    engine::Material m;
    // Lava glows and the background mask is a cut-out of the backdrop: neither takes light.
    m.lit = type != L::TYPE_LAVA && type != L::TYPE_BACKGROUND_MASK;
    if (qualityLevel >= 2) {
        m.color = landBaseColor(type);
        return m;
    }
    // 512 texels a side at level 0 and 256 at level 1, because the repeats are painted into the
    // image.
    const int size = (qualityLevel == 0 ? 256 : 128) * kLandTextureRepeats;
    m.texture = engine::Texture::generate(size, size, [type](float u, float v) {
        const float r = static_cast<float>(kLandTextureRepeats);
        return landTexel(type, frac(u * r), frac(v * r));
    });
    m.color = {1.0f, 1.0f, 1.0f, 1.0f};
    return m;
}

engine::PhysicsMaterial landPhysicsMaterial(int type) {
    // friction, bounciness per land type
    static constexpr float kFriction[L::TYPES_MAX] = {0.6f, 0.5f, 0.5f, 0.8f, 0.3f, 0.3f,
                                                      0.0f, 0.6f, 0.9f, 0.5f, 0.5f};
    static constexpr float kBounce[L::TYPES_MAX] = {0.1f, 0.1f, 0.1f, 0.0f, 0.2f, 0.3f,
                                                    0.0f, 0.9f, 0.0f, 0.1f, 0.0f};
    // An invalid type keeps the default values of PhysicsMaterial.
    engine::PhysicsMaterial m;
    if (L::isValidType(type)) {
        m.friction = kFriction[type];
        m.bounciness = kBounce[type];
    }
    return m;
}

void applyLandLooks(scriptPolygonManager& manager) {
    // The four arrays share the type id as index. Levels 0 and 1 each generate a texture for every
    // type.
    for (int t = 0; t < L::TYPES_MAX; ++t) {
        const size_t i = static_cast<size_t>(t);
        manager.m_materials[i] = landMaterial(t, 0);
        manager.m_materialsLowQuality[i] = landMaterial(t, 1);
        manager.m_materialsLowestQuality[i] = landMaterial(t, 2);
        manager.m_physicMaterials[i] = landPhysicsMaterial(t);
    }
}
