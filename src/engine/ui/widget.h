#pragma once
// Base of the visible interface pieces (labels, sprites, sliced sprites): a rectangle of
// size() interface units placed on its object by a pivot (0..1 across and up; (0.5, 0.5) is
// the centre), a colour and alpha, and a depth within its panel. Each widget draws through its
// own MeshRenderer on its object, on the interface layer; switching the widget off (setEnabled
// false) hides it.
//
// Draw order: the nearest panel's depth, then the widget's depth, then creation order.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {

class Mesh;
class MeshRenderer;
class UICamera;

class Widget : public Component {
public:
    Vec2 size() const { return m_size; }
    void setSize(Vec2 size);
    Vec2 pivot() const { return m_pivot; }
    void setPivot(Vec2 pivot);
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha) { m_alpha = clamp(alpha, 0.0f, 1.0f); }
    int depth() const { return m_depth; }
    void setDepth(int depth);

    // The rectangle in the object's own space: lower-left corner and size.
    Vec2 localMin() const { return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y}; }
    // A point of the rectangle given in fractions (0, 0) lower left .. (1, 1) upper right, in
    // world space.
    Vec3 worldPoint(Vec2 fraction) const;
    // True when the world point (depth ignored) lies inside the rectangle.
    bool containsWorldPoint(Vec2 world) const;

    // Colour with the widget's and its panels' alpha applied.
    Color finalColor() const;
    int drawOrder() const;
    // The order of first activation among widgets; later ones draw over earlier ones.
    uint64_t sequence() const { return m_sequence; }

    // The interface camera that shows this widget: one on an object above it, or its root's.
    UICamera* uiCamera() const;
    // Screen pixels per interface unit for this widget (1 without an interface camera).
    float pixelsPerUnit() const;

    MeshRenderer* renderer() {
        setUp();
        return m_renderer.get();
    }
    // Brings the mesh, colour and order up to date now instead of after this frame's updates.
    void refresh();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

    // The material colour: finalColor(), unless the texture already carries the colour.
    virtual Color materialColor() const { return finalColor(); }
    // Fills the mesh for the current size and pivot; the default is a plain rectangle.
    virtual void buildMesh(Mesh& mesh);
    // Called by refresh before the mesh is checked, so a widget can size itself (labels).
    virtual void prepare() {}
    void markMeshDirty() { m_meshDirty = true; }

    Vec2 m_size{100.0f, 100.0f};

private:
    void setUp();

    Vec2 m_pivot{0.5f, 0.5f};
    Color m_color{};
    float m_alpha = 1.0f;
    int m_depth = 0;
    uint64_t m_sequence = 0;
    bool m_meshDirty = true;
    std::shared_ptr<Mesh> m_mesh;
    Ref<MeshRenderer> m_renderer;
};

// Sets the alpha and switches the widget off below 0.00001 (on again above), as interface
// fades do so that invisible widgets cost nothing to draw.
void setAlphaOrSwitchOff(Widget& widget, float alpha);
inline constexpr float kSwitchOffAlpha = 0.00001f;

}  // namespace engine
