#pragma once
// The arithmetic of one orthographic camera on one screen, as plain data: where the camera
// is, how it is turned, how much of the world it shows and which pixels it draws into.
// Screen pixels count from the top-left corner of the screen, y downwards (as SDL reports
// mouse and touch positions); viewport coordinates count 0..1 from the bottom left of the
// camera's own viewport.
#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

struct CameraView {
    Vec2 position;            // world point at the centre of the viewport
    float rotation = 0.0f;    // camera turn about the view axis, degrees counter-clockwise
    float halfHeight = 5.0f;  // world units from the centre to the top edge
    PixelRect pixels;         // the viewport on the screen
    float nearZ = -1e30f;     // world depth range the camera draws
    float farZ = 1e30f;

    float pixelsPerUnit() const;
    Vec2 worldToScreen(Vec2 world) const;
    Vec2 screenToWorld(Vec2 pixel) const;
    Vec2 worldToViewport(Vec2 world) const;
    Vec2 viewportToWorld(Vec2 viewportPoint) const;
    // The world-space box around everything the viewport shows (the turned view rectangle).
    Bounds visibleBounds() const;
    // Cheap test: the box overlaps the view in the plane and the depth range.
    bool sees(const Bounds& worldBounds) const;
};

}  // namespace engine
