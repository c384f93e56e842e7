// The twelve decoration pictures, painted from distance tests on the texture's square.
#include <cmath>

#include "engine/render/texture.h"
#include "world/level_object_looks.h"

namespace {

using engine::Color;

constexpr int kSize = 96;
// Zero alpha, returned wherever a painter finds no shape, so the texture is empty around the
// picture.
constexpr Color kClear{0.0f, 0.0f, 0.0f, 0.0f};

float len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
bool inEllipse(float u, float v, float cx, float cy, float rx, float ry) {
    // Scales the ellipse to a unit circle, so neither radius may be zero.
    const float x = (u - cx) / rx, y = (v - cy) / ry;
    return x * x + y * y <= 1.0f;
}
bool inRect(float u, float v, float x0, float y0, float x1, float y1) {
    return u >= x0 && u <= x1 && v >= y0 && v <= y1;
}
// Distance from (u, v) to the segment a-b.
float segment(float u, float v, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // Projects the point onto the line as a fraction of a-b. The two ends must differ, or this
    // divides by zero.
    float t = ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy);
    // Clamping measures beyond an end from that end: with a segment from (0, 0) to (1, 0), the
    // point (1.5, 0) gives t = 1 and distance 0.5.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return len(u - ax - t * dx, v - ay - t * dy);
}
Color shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
float hash(float x) {
    const float s = std::sin(x * 127.1f) * 43758.5453f;
    return s - std::floor(s);
}

Color grassTuft(float u, float v) {
    // The first blade that matches wins, so lower k lies in front.
    for (int k = 0; k < 9; ++k) {
        const float base = 0.15f + 0.08f * static_cast<float>(k);
        const float tip = base + (hash(static_cast<float>(k)) - 0.5f) * 0.3f;
        const float h = 0.35f + 0.5f * hash(static_cast<float>(k) + 3.0f);
        // Blades taper from a half width of 0.031 at the root to 0.006 at the tip. The v <= h test
        // keeps the taper from going negative.
        if (v <= h && segment(u, v, base, 0.0f, tip, h) < 0.025f * (1.0f - v / h) + 0.006f)
            return shade({0.35f, 0.75f, 0.25f}, 0.7f + 0.3f * v / h);
    }
    return kClear;
}
Color bush(float u, float v) {
    for (int k = 0; k < 7; ++k) {
        const float cx = 0.2f + 0.1f * static_cast<float>(k);
        // Seven overlapping ellipses in a row at uneven heights make the lumpy crown.
        const float cy = 0.3f + 0.25f * hash(static_cast<float>(k) * 1.7f);
        if (inEllipse(u, v, cx, cy, 0.17f, 0.15f))
            return shade({0.2f, 0.55f, 0.25f}, 0.75f + 0.35f * v);
    }
    if (inEllipse(u, v, 0.5f, 0.45f, 0.05f, 0.05f) || inEllipse(u, v, 0.3f, 0.35f, 0.04f, 0.04f))
        return {0.9f, 0.2f, 0.25f};
    return kClear;
}
Color pineTree(float u, float v) {
    // Tested before the branches, so the trunk shows in front of the lowest tier between 0.15 and
    // 0.2.
    if (inRect(u, v, 0.46f, 0.0f, 0.54f, 0.2f))
        return {0.45f, 0.3f, 0.15f};
    for (int k = 0; k < 3; ++k) {
        // Tiers start at 0.15, 0.37 and 0.59 and are each 0.4 tall, so they overlap and the lower
        // one wins.
        const float y0 = 0.15f + 0.22f * static_cast<float>(k);
        const float w = 0.38f - 0.09f * static_cast<float>(k);
        const float t = (v - y0) / 0.4f;
        if (t >= 0.0f && t <= 1.0f && std::fabs(u - 0.5f) <= w * (1.0f - t))
            return shade({0.15f, 0.45f, 0.25f}, 0.8f + 0.3f * (u - 0.5f + 0.5f));
    }
    return kClear;
}
Color palm(float u, float v) {
    // The trunk leans to about 0.586 at v = 0.7, where the fronds fan out from 0.59; moving one
    // means moving the other.
    const float bend = 0.5f + 0.1f * std::sin(v * 3.0f);
    if (v < 0.7f && std::fabs(u - bend) < 0.03f)
        return (static_cast<int>(v * 30.0f) % 2) ? Color{0.6f, 0.45f, 0.25f} : Color{0.5f, 0.36f, 0.2f};
    for (int k = 0; k < 6; ++k) {
        const float a = 0.3f + 0.45f * static_cast<float>(k);
        // The constant 0.08 pulls the frond ends down so that they droop.
        const float ex = 0.59f + 0.32f * std::cos(a), ey = 0.68f + 0.22f * std::sin(a) - 0.08f;
        if (segment(u, v, 0.59f, 0.7f, ex, ey) < 0.03f)
            return {0.25f, 0.65f, 0.3f};
    }
    return kClear;
}
Color crystals(float u, float v) {
    const float xs[4] = {0.3f, 0.45f, 0.6f, 0.72f};
    const float hs[4] = {0.5f, 0.85f, 0.65f, 0.4f};
    for (int k = 0; k < 4; ++k) {
        const float w = 0.08f, h = hs[k];
        // Full width up to 0.12 below the tip, then narrowing to nothing: at h = 0.5 and v = 0.44
        // half the width is left.
        const float top = v > h - 0.12f ? (h - v) / 0.12f : 1.0f;
        if (v >= 0.0f && v <= h && std::fabs(u - xs[k]) <= w * top)
            return u < xs[k] ? Color{0.55f, 0.85f, 1.0f, 0.9f} : Color{0.35f, 0.6f, 0.95f, 0.9f};
    }
    return kClear;
}
Color stalactites(float u, float v) {
    if (v > 0.85f)
        return shade({0.5f, 0.45f, 0.42f}, 0.8f + 0.2f * hash(std::floor(u * 20.0f)));
    for (int k = 0; k < 5; ++k) {
        const float cx = 0.12f + 0.19f * static_cast<float>(k);
        const float l = 0.3f + 0.5f * hash(static_cast<float>(k) + 9.0f);
        // Runs from 0 at the ceiling to 1 at the tip, so both width and brightness shrink
        // downwards.
        const float t = (0.85f - v) / l;
        if (t >= 0.0f && t <= 1.0f && std::fabs(u - cx) <= 0.07f * (1.0f - t))
            return shade({0.6f, 0.55f, 0.5f}, 1.0f - 0.3f * t);
    }
    return kClear;
}
Color skull(float u, float v) {
    // Tests run front to back: eye sockets, then head and jaw, then the crossed bones behind them.
    if (inEllipse(u, v, 0.38f, 0.45f, 0.055f, 0.055f) || inEllipse(u, v, 0.62f, 0.45f, 0.055f, 0.055f))
        return {0.1f, 0.08f, 0.08f};
    if (inEllipse(u, v, 0.5f, 0.5f, 0.25f, 0.22f) || inRect(u, v, 0.38f, 0.22f, 0.62f, 0.35f))
        return {0.92f, 0.9f, 0.82f};
    if (segment(u, v, 0.15f, 0.1f, 0.85f, 0.2f) < 0.03f || segment(u, v, 0.2f, 0.22f, 0.8f, 0.08f) < 0.03f)
        return {0.85f, 0.83f, 0.75f};
    return kClear;
}
Color pipes(float u, float v) {
    const Color rust{0.6f, 0.35f, 0.2f};
    // The shade rises from 0.8 at the rim to 1.2 on the centre line, which makes the flat band
    // look round.
    if (std::fabs(v - 0.3f) < 0.07f)
        return shade(rust, 0.8f + 0.4f * (0.07f - std::fabs(v - 0.3f)) / 0.07f);
    if (std::fabs(u - 0.65f) < 0.07f && v > 0.3f)
        return shade(rust, 0.8f + 0.4f * (0.07f - std::fabs(u - 0.65f)) / 0.07f);
    if (inRect(u, v, 0.56f, 0.22f, 0.74f, 0.38f) || inRect(u, v, 0.1f, 0.2f, 0.14f, 0.4f))
        return {0.4f, 0.4f, 0.42f};
    if (inEllipse(u, v, 0.65f, 0.6f, 0.06f, 0.06f))
        return {0.8f, 0.2f, 0.15f};
    return kClear;
}
Color warningSign(float u, float v) {
    if (inRect(u, v, 0.47f, 0.0f, 0.53f, 0.5f))
        return {0.45f, 0.45f, 0.48f};
    const float t = (v - 0.4f) / 0.5f;
    if (t >= 0.0f && t <= 1.0f && std::fabs(u - 0.5f) <= 0.35f * (1.0f - t)) {
        // The yellow face sits inside a dark border: at t = 0.5 the sign is 0.175 to each side and
        // the face 0.125.
        const bool inner = t > 0.1f && t < 0.85f && std::fabs(u - 0.5f) <= 0.35f * (1.0f - t) - 0.05f;
        if (inner &&
            (inRect(u, v, 0.48f, 0.52f, 0.52f, 0.72f) || inEllipse(u, v, 0.5f, 0.47f, 0.025f, 0.025f)))
            return {0.05f, 0.05f, 0.05f};
        return inner ? Color{1.0f, 0.82f, 0.1f} : Color{0.1f, 0.1f, 0.1f};
    }
    return kClear;
}
Color chain(float u, float v) {
    for (int k = 0; k < 6; ++k) {
        const float cy = 0.92f - 0.16f * static_cast<float>(k);
        // Odd links are half as wide, as if seen edge on. Links are 0.2 tall but only 0.16 apart,
        // so neighbours interlock.
        const float x = (u - 0.5f) / (k % 2 ? 0.04f : 0.08f), y = (v - cy) / 0.1f;
        const float r = x * x + y * y;
        // r is a squared distance, so the hole reaches about 0.59 of the link's radius.
        if (r <= 1.0f && r >= 0.35f)
            return shade({0.6f, 0.6f, 0.65f}, 0.8f + 0.2f * (u - 0.4f) * 5.0f);
    }
    return kClear;
}
Color vines(float u, float v) {
    for (int k = 0; k < 3; ++k) {
        const float x =
            0.25f + 0.25f * static_cast<float>(k) + 0.06f * std::sin(v * 12.0f + static_cast<float>(k));
        // The lower end of the vine; the stem runs from here to the upper edge at v = 1.
        const float top = 0.3f * hash(static_cast<float>(k) + 4.0f);
        if (v >= top && std::fabs(u - x) < 0.015f)
            return {0.2f, 0.5f, 0.2f};
        for (int l = 0; l < 6; ++l) {
            const float ly = top + 0.12f * static_cast<float>(l) + 0.05f;
            // Leaves alternate between the two sides of the stem and follow its sway at the
            // current v.
            const float lx = x + (l % 2 ? 0.05f : -0.05f);
            if (ly <= 1.0f && inEllipse(u, v, lx, ly, 0.045f, 0.025f))
                return {0.3f, 0.7f, 0.3f};
        }
    }
    return kClear;
}
Color column(float u, float v) {
    const Color stone{0.8f, 0.76f, 0.66f};
    if (inRect(u, v, 0.25f, 0.0f, 0.75f, 0.08f) || inRect(u, v, 0.28f, 0.78f, 0.72f, 0.86f))
        return shade(stone, 0.85f);
    if (inRect(u, v, 0.35f, 0.08f, 0.65f, 0.78f)) {
        // Fluting, and a broken top edge.
        const float f = std::fabs(std::sin((u - 0.35f) * 3.14159f / 0.075f));
        // The shaft is 0.3 wide and the sine has a half wave of 0.075, giving four flutes.
        return shade(stone, 0.75f + 0.25f * f);
    }
    // The hash takes one value per twelfth of the width, so whole chunks of the broken edge stay
    // or go.
    if (v > 0.86f && v < 0.95f && u > 0.3f && u < 0.7f && hash(std::floor(u * 12.0f)) > 0.4f)
        return shade(stone, 0.9f);
    return kClear;
}

using Painter = Color (*)(float, float);
// The index is the decoration type, so reordering the painters changes the pictures of existing
// levels.
constexpr Painter kPainters[12] = {grassTuft, bush,  pineTree,    palm,  crystals, stalactites,
                                   skull,     pipes, warningSign, chain, vines,    column};

}  // namespace

std::shared_ptr<engine::Texture> LevelObjectLooks::DecorationTexture(int decorationType) {
    // Out of range types go to the nearest end: -3 paints the tuft and 40 the column. The limit 11
    // has to follow the size of kPainters.
    const int t = decorationType < 0 ? 0 : (decorationType > 11 ? 11 : decorationType);
    return engine::Texture::generate(kSize, kSize, kPainters[t]);
}
