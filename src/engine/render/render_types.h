#pragma once
// Small value types of the render module.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

// Opaque replaces what is below (art that covers its whole area, such as backdrops).
enum class BlendMode { Alpha, Additive, Opaque };

// Axis-aligned box; empty until a point is added.
struct Bounds {
    Vec3 min{1.0f, 1.0f, 1.0f};
    Vec3 max{-1.0f, -1.0f, -1.0f};

    bool empty() const { return min.x > max.x; }
    Vec3 center() const { return (min + max) * 0.5f; }
    void add(Vec3 p) {
        if (empty()) {
            min = max = p;
            return;
        }
        min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z};
        max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z};
    }
    // Overlap in the plane only: depth is handled by the camera's clip range.
    bool overlapsXY(const Bounds& o) const {
        return !empty() && !o.empty() && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y &&
               o.min.y <= max.y;
    }
};

// A rectangle of whole pixels, y from the top of the screen (as SDL counts).
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// A rectangle in fractions of the screen, origin at the bottom left.
struct ViewportRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 1.0f;
    float h = 1.0f;
    constexpr bool operator==(const ViewportRect&) const = default;
};

// Pixel rectangle of a viewport on a screen of width x height; edges are rounded so that
// viewports sharing an edge tile the screen without gaps or overlap.
PixelRect viewportPixels(const ViewportRect& viewport, int screenWidth, int screenHeight);

// Colour channel 0..1 to a byte, clamped.
inline uint8_t toByte(float channel) {
    const float c = clamp(channel, 0.0f, 1.0f);
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

}  // namespace engine
