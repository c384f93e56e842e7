/*
 * Keeps a widget's mesh, material colour and draw order in step with its fields. Setters only
 * store values, and those that change the rectangle also mark the mesh dirty; refresh, run on
 * waking, enabling and late update, carries the values over to the renderer. It calls setUp first,
 * which creates the mesh and renderer once and does nothing after that. Colour and order are
 * worked out again on every refresh, because the panels above the object feed into them too.
 */
#include "engine/ui/widget.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_registry.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_types.h"

namespace engine {

void Widget::setSize(Vec2 size) {
    size = {size.x < 0.0f ? 0.0f : size.x, size.y < 0.0f ? 0.0f : size.y};
    if (size == m_size)
        return;
    m_size = size;
    m_meshDirty = true;
}

void Widget::setPivot(Vec2 pivot) {
    if (pivot == m_pivot)
        return;
    m_pivot = pivot;
    m_meshDirty = true;
}

void Widget::setDepth(int depth) {
    m_depth = clamp(depth, kMinWidgetDepth, kMaxWidgetDepth);
}

Vec3 Widget::worldPoint(Vec2 fraction) const {
    const Vec2 min = localMin();
    return transform().transformPoint({min.x + fraction.x * m_size.x, min.y + fraction.y * m_size.y, 0.0f});
}

bool Widget::containsWorldPoint(Vec2 world) const {
    const Vec3 p = transform().position();
    // The point borrows the widget's own world z, so the caller needs to give only x and y. Points
    // on an edge count as inside.
    const Vec3 local = transform().inverseTransformPoint({world.x, world.y, p.z});
    const Vec2 min = localMin();
    return local.x >= min.x && local.x <= min.x + m_size.x && local.y >= min.y && local.y <= min.y + m_size.y;
}

Color Widget::finalColor() const {
    Color c = m_color;
    c.a *= m_alpha * Panel::alphaAbove(gameObject());
    return c;
}

int Widget::drawOrder() const {
    const Panel* panel = Panel::nearest(gameObject());
    // The stride keeps panels apart: depth -500 in panel 2 gives 1500, still above depth 499 in
    // panel 1, which gives 1499. Without a panel the widget sorts as if in a panel of depth 0.
    return (panel ? panel->depth() * kPanelDepthStride : 0) + m_depth;
}

UICamera* Widget::uiCamera() const {
    // The nearest root ends the search even if it has no camera, so a root further up is not
    // consulted.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (UICamera* c = o->getComponent<UICamera>())
            return c;
        if (const UIRoot* r = o->getComponent<UIRoot>())
            return r->camera();
    }
    return nullptr;
}

float Widget::pixelsPerUnit() const {
    const UICamera* c = uiCamera();
    return c ? c->pixelsPerUnit() : 1.0f;
}

void Widget::awake() {
    setUp();
    refresh();
}

// Also run on first use, so widgets made while a scene is being built (before they wake)
// can be sized and set up at once.
void Widget::setUp() {
    if (m_renderer)
        return;
    if (gameObject().layer() == 0)
        gameObject().setLayer(kUILayer);
    m_sequence = UIRegistry::of(engine()).nextSequence();
    m_mesh = std::make_shared<Mesh>();
    MeshRenderer& r = gameObject().addComponent<MeshRenderer>();
    r.setMesh(m_mesh);
    r.material().lit = false;
    // A widget switched off before it woke (a check box's mark made unchecked) stays hidden.
    r.setVisible(enabled());
    m_renderer = Ref<MeshRenderer>(&r);
    m_meshDirty = true;
}

void Widget::onEnable() {
    if (MeshRenderer* r = m_renderer.get())
        r->setVisible(true);
    refresh();
}

void Widget::onDisable() {
    if (MeshRenderer* r = m_renderer.get())
        r->setVisible(false);
}

void Widget::lateUpdate() {
    refresh();
}

void Widget::refresh() {
    setUp();
    MeshRenderer* r = m_renderer.get();
    if (!r || !m_mesh)
        return;  // not awake yet: awake refreshes
    // Must come before the dirty check: a size set in prepare marks the mesh dirty and is then
    // built in this same refresh.
    prepare();
    if (m_meshDirty) {
        // Cleared before the build, so a buildMesh override that marks the mesh dirty again gets
        // another build on the next refresh.
        m_meshDirty = false;
        buildMesh(*m_mesh);
        m_mesh->recalculateBounds();
    }
    Material& m = r->material();
    const Color c = materialColor();
    if (!(m.color == c))
        m.color = c;
    const int order = drawOrder();
    if (m.drawOrder != order)
        m.drawOrder = order;
}

void Widget::buildMesh(Mesh& mesh) {
    const Vec2 a = localMin();
    const Vec2 b = a + m_size;
    mesh.vertices = {{a.x, a.y, 0.0f}, {b.x, a.y, 0.0f}, {b.x, b.y, 0.0f}, {a.x, b.y, 0.0f}};
    mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh.colors.clear();
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.subMeshes.clear();
}

void setAlphaOrSwitchOff(Widget& widget, float alpha) {
    widget.setAlpha(alpha);
    const bool on = alpha >= kSwitchOffAlpha;
    if (widget.enabled() != on)
        widget.setEnabled(on);
}

}  // namespace engine
