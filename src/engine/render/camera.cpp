/*
 * Converts coordinates for a camera by building a CameraView from the current transform, lens
 * values and screen size, and letting that view do the world arithmetic. The view is not cached,
 * so each conversion follows the latest position and window size. Conversions between screen and
 * viewport need only the pixel rectangle and skip the view.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

namespace engine {

int Camera::screenWidth() const {
    const Renderer* r = engine().service<Renderer>();
    return r ? r->width() : m_screenWidth;
}

int Camera::screenHeight() const {
    const Renderer* r = engine().service<Renderer>();
    return r ? r->height() : m_screenHeight;
}

CameraView Camera::view(int screenW, int screenH) const {
    const Transform& t = transform();
    const Vec3 p = t.position();
    CameraView v;
    v.position = p.xy();
    v.rotation = t.rotation();
    v.halfHeight = m_orthographicSize;
    v.pixels = viewportPixels(m_viewport, screenW, screenH);
    // Clip distances count from the camera, the view's range is in world depth: a camera at z -10
    // with clips 1 and 100 draws -9 to 90.
    v.nearZ = p.z + m_near;
    v.farZ = p.z + m_far;
    return v;
}

Vec3 Camera::screenToWorld(Vec2 pixel, float worldZ) const {
    return Vec3(view().screenToWorld(pixel), worldZ);
}

Vec2 Camera::worldToScreen(Vec3 world) const {
    return view().worldToScreen(world.xy());
}

Vec2 Camera::worldToViewport(Vec3 world) const {
    return view().worldToViewport(world.xy());
}

Vec3 Camera::viewportToWorld(Vec2 v, float worldZ) const {
    return Vec3(view().viewportToWorld(v), worldZ);
}

Vec2 Camera::screenToViewport(Vec2 pixel) const {
    const PixelRect r = pixelRect();
    // An empty viewport divides by 1 instead of 0.
    const float w = r.w > 0 ? static_cast<float>(r.w) : 1.0f;
    const float h = r.h > 0 ? static_cast<float>(r.h) : 1.0f;
    return {(pixel.x - static_cast<float>(r.x)) / w, 1.0f - (pixel.y - static_cast<float>(r.y)) / h};
}

Vec2 Camera::viewportToScreen(Vec2 v) const {
    const PixelRect r = pixelRect();
    return {static_cast<float>(r.x) + v.x * static_cast<float>(r.w),
            static_cast<float>(r.y) + (1.0f - v.y) * static_cast<float>(r.h)};
}

}  // namespace engine
