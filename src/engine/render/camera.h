#pragma once
// An orthographic camera looking along +z from its object's position (so larger z is
// farther away), turned about the view axis by its object's rotation. It draws into a
// viewport rectangle given in fractions of the screen with the origin at the BOTTOM LEFT;
// cameras draw in order of depth (lower first), each clearing its viewport if asked.
//
// Screen pixels for screenToWorld / worldToScreen count from the TOP LEFT of the whole
// screen with y downwards, as SDL reports mouse and touch positions. The screen size is the
// Renderer's (the device service) or, without one, the size given to setScreenSize.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/render/camera_view.h"
#include "engine/render/render_component.h"
#include "engine/render/render_types.h"

namespace engine {

enum class ClearMode { SolidColor, None };

class Camera : public RenderComponent {
public:
    Camera() : RenderComponent(RenderKind::Camera) {}

    const ViewportRect& viewport() const { return m_viewport; }
    void setViewport(ViewportRect v) { m_viewport = v; }
    // World units from the centre of the view to its top edge.
    float orthographicSize() const { return m_orthographicSize; }
    void setOrthographicSize(float halfHeight) { m_orthographicSize = halfHeight; }
    float depth() const { return m_depth; }
    void setDepth(float depth) { m_depth = depth; }
    ClearMode clearMode() const { return m_clearMode; }
    void setClearMode(ClearMode mode) { m_clearMode = mode; }
    Color backgroundColor() const { return m_background; }
    void setBackgroundColor(Color c) { m_background = c; }
    // The light lit materials get in this view before point lights; a camera without one uses
    // the renderer's.
    bool hasAmbient() const { return m_hasAmbient; }
    Color ambient() const { return m_ambient; }
    void setAmbient(Color c) {
        m_ambient = c;
        m_hasAmbient = true;
    }
    void clearAmbient() { m_hasAmbient = false; }
    // Bit n set: objects on layer n are drawn.
    uint32_t cullingMask() const { return m_cullingMask; }
    void setCullingMask(uint32_t mask) { m_cullingMask = mask; }
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && ((m_cullingMask >> layer) & 1u); }
    // Depth range drawn, as distances in front of the camera: things behind it or too far
    // are not drawn (the game hides meshes by moving them to depth -1000000).
    float nearClip() const { return m_near; }
    float farClip() const { return m_far; }
    void setClipRange(float nearDistance, float farDistance) {
        m_near = nearDistance;
        m_far = farDistance;
    }

    // Called around this camera's drawing each frame (before culling, after drawing), so
    // game code can switch lights and hide objects for one view only.
    void setRenderHooks(std::function<void(Camera&)> before, std::function<void(Camera&)> after) {
        m_before = std::move(before);
        m_after = std::move(after);
    }

    // The screen size conversions use when no Renderer is provided to the engine.
    void setScreenSize(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    int screenWidth() const;
    int screenHeight() const;

    // The view on a given screen, or on the current one.
    CameraView view(int screenWidth, int screenHeight) const;
    CameraView view() const { return view(screenWidth(), screenHeight()); }
    PixelRect pixelRect() const { return viewportPixels(m_viewport, screenWidth(), screenHeight()); }

    // Pixel (top-left origin, y down) to the world point on the plane of depth worldZ.
    Vec3 screenToWorld(Vec2 pixel, float worldZ = 0.0f) const;
    Vec2 worldToScreen(Vec3 world) const;
    // Viewport coordinates: 0..1 across this camera's viewport, origin at its bottom left.
    Vec2 worldToViewport(Vec3 world) const;
    Vec3 viewportToWorld(Vec2 viewportPoint, float worldZ = 0.0f) const;
    Vec2 screenToViewport(Vec2 pixel) const;
    Vec2 viewportToScreen(Vec2 viewportPoint) const;

    void runBeforeHook() {
        if (m_before)
            m_before(*this);
    }
    void runAfterHook() {
        if (m_after)
            m_after(*this);
    }

private:
    ViewportRect m_viewport;
    float m_orthographicSize = 5.0f;
    float m_depth = 0.0f;
    ClearMode m_clearMode = ClearMode::SolidColor;
    Color m_background{0.0f, 0.0f, 0.0f, 1.0f};
    Color m_ambient{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_hasAmbient = false;
    uint32_t m_cullingMask = 0xffffffffu;
    float m_near = 0.3f;
    float m_far = 10000.0f;
    int m_screenWidth = 1280;
    int m_screenHeight = 720;
    std::function<void(Camera&)> m_before;
    std::function<void(Camera&)> m_after;
};

}  // namespace engine
