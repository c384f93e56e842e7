#include "players/hud_button_art.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace hud {

namespace {

constexpr int kGlyphPixels = 64;
// Width of the soft rim in glyph units, about one texel.
constexpr float kSoft = 1.5f / kGlyphPixels;

float edge(float signedDistance) {
    // Negative inside; a one-texel ramp keeps the outline smooth at any size.
    return std::clamp(0.5f - signedDistance / kSoft, 0.0f, 1.0f);
}

float circle(float u, float v, float r) {
    return std::hypot(u - 0.5f, v - 0.5f) - r;
}

float box(float u, float v, float cx, float cy, float hx, float hy) {
    const float dx = std::fabs(u - cx) - hx;
    const float dy = std::fabs(v - cy) - hy;
    return std::max(dx, dy);
}

// A triangle pointing right, centred on (0.5, 0.5), in coordinates turned so any direction
// is a rotation of this one.
float triangleRight(float u, float v) {
    const float x = u - 0.5f;
    const float y = v - 0.5f;
    // Tip at x = 0.26, base at x = -0.2 spanning y = ±0.28.
    const float base = -0.2f - x;
    const float slope = 0.28f / 0.46f;
    const float sideDistance = (std::fabs(y) - (0.26f - x) * slope) / std::sqrt(1.0f + slope * slope);
    return std::max(base, sideDistance);
}

}  // namespace

float GlyphCoverage(Glyph glyph, float u, float v) {
    switch (glyph) {
        case Glyph::Disc: {
            // A filled disc with a brighter rim, so buttons read over bright ground too.
            const float d = circle(u, v, 0.47f);
            const float body = edge(d);
            const float rim = edge(std::fabs(d + 0.03f) - 0.025f);
            return std::min(1.0f, body * 0.55f + rim * 0.45f);
        }
        case Glyph::ArrowRight:
            return edge(triangleRight(u, v));
        case Glyph::ArrowLeft:
            return edge(triangleRight(1.0f - u, v));
        case Glyph::ArrowUp:
            return edge(triangleRight(v, u));
        case Glyph::ArrowDown:
            return edge(triangleRight(1.0f - v, u));
        case Glyph::Plus:
            return edge(std::min(box(u, v, 0.5f, 0.5f, 0.3f, 0.07f), box(u, v, 0.5f, 0.5f, 0.07f, 0.3f)));
        case Glyph::Minus:
            return edge(box(u, v, 0.5f, 0.5f, 0.3f, 0.07f));
        case Glyph::Cross: {
            // The plus turned an eighth.
            const float x = u - 0.5f, y = v - 0.5f;
            const float r = std::sqrt(0.5f);
            return GlyphCoverage(Glyph::Plus, (x - y) * r + 0.5f, (x + y) * r + 0.5f);
        }
        case Glyph::Flame: {
            // Thrust: two chevrons pointing up.
            auto chevron = [&](float cy) {
                const float x = std::fabs(u - 0.5f);
                const float d = std::fabs((v - cy) + x * 0.9f) - 0.06f;
                return std::max(d, x - 0.3f);
            };
            return edge(std::min(chevron(0.62f), chevron(0.38f)));
        }
        case Glyph::Box:
            return edge(std::fabs(box(u, v, 0.5f, 0.5f, 0.4f, 0.4f)) - 0.05f);
        case Glyph::Tick:
            return edge(box(u, v, 0.5f, 0.5f, 0.26f, 0.26f));
    }
    return 0.0f;
}

std::shared_ptr<engine::Texture> MakeGlyphTexture(Glyph glyph) {
    return engine::Texture::generate(kGlyphPixels, kGlyphPixels, [glyph](float u, float v) {
        return engine::Color{1, 1, 1, GlyphCoverage(glyph, u, v)};
    });
}

}  // namespace hud
