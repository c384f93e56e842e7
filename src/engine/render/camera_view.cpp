/*
 * Maps points between the world, screen pixels and viewport fractions for one orthographic view,
 * and tells whether a box can appear in it. worldToScreen and screenToWorld undo each other, and
 * the viewport conversions are built on them. The visibility test uses an upright box around the
 * view, so for a turned camera it may accept boxes just outside the corners.
 */
#include "engine/render/camera_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace engine {

float CameraView::pixelsPerUnit() const {
    const float h = std::max(halfHeight, 1e-6f);
    // The view is twice halfHeight tall: 720 pixels at halfHeight 5 give 72 pixels per unit.
    return static_cast<float>(pixels.h) / (2.0f * h);
}

Vec2 CameraView::worldToScreen(Vec2 world) const {
    // Turning by the negative angle undoes the camera's own turn. Below, y is subtracted because
    // pixels count downwards.
    const Vec2 rel = rotateDegrees(world - position, -rotation);
    const float ppu = pixelsPerUnit();
    const float cx = static_cast<float>(pixels.x) + static_cast<float>(pixels.w) * 0.5f;
    const float cy = static_cast<float>(pixels.y) + static_cast<float>(pixels.h) * 0.5f;
    return {cx + rel.x * ppu, cy - rel.y * ppu};
}

Vec2 CameraView::screenToWorld(Vec2 pixel) const {
    const float ppu = pixelsPerUnit();
    if (ppu <= 0.0f)
        return position;  // an empty viewport shows only its centre
    const float cx = static_cast<float>(pixels.x) + static_cast<float>(pixels.w) * 0.5f;
    const float cy = static_cast<float>(pixels.y) + static_cast<float>(pixels.h) * 0.5f;
    const Vec2 rel{(pixel.x - cx) / ppu, (cy - pixel.y) / ppu};
    return position + rotateDegrees(rel, rotation);
}

Vec2 CameraView::worldToViewport(Vec2 world) const {
    const Vec2 s = worldToScreen(world);
    const float w = std::max(1, pixels.w);
    const float h = std::max(1, pixels.h);
    return {(s.x - static_cast<float>(pixels.x)) / w, 1.0f - (s.y - static_cast<float>(pixels.y)) / h};
}

Vec2 CameraView::viewportToWorld(Vec2 v) const {
    const Vec2 pixel{static_cast<float>(pixels.x) + v.x * static_cast<float>(pixels.w),
                     static_cast<float>(pixels.y) + (1.0f - v.y) * static_cast<float>(pixels.h)};
    return screenToWorld(pixel);
}

Bounds CameraView::visibleBounds() const {
    const float hh = std::max(halfHeight, 1e-6f);
    // The width follows the viewport's shape: half height 5 on 1280 by 720 gives a half width of
    // about 8.89.
    const float hw = pixels.h > 0 ? hh * static_cast<float>(pixels.w) / static_cast<float>(pixels.h) : 0.0f;
    Bounds b;
    for (Vec2 corner : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}})
        b.add(Vec3(position + rotateDegrees(corner, rotation), 0.0f));
    b.min.z = nearZ;
    b.max.z = farZ;
    return b;
}

bool CameraView::sees(const Bounds& worldBounds) const {
    if (worldBounds.empty() || pixels.w <= 0 || pixels.h <= 0)
        return false;
    // Boxes that just touch either end of the depth range still count as seen.
    if (worldBounds.max.z < nearZ || worldBounds.min.z > farZ)
        return false;
    return visibleBounds().overlapsXY(worldBounds);
}

}  // namespace engine
