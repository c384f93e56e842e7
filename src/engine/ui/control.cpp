/*
 * Holds the input state, hit test, tint and message sending that controls share. pointerDown and
 * pointerUp keep two counts, the presses held and those currently over the control; the first
 * press and the last release call onPress, and a release over the control can call onClick.
 * Enabling enters the control in the UI registry, disabling drops its presses and takes it out.
 * start settles the colours and lateUpdate picks one of them from the current state.
 */
#include "engine/ui/control.h"

#include "engine/core/engine.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_registry.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// Scales a colour and lifts it by `add`, so dark colours brighten visibly too.
Color shade(Color c, float k, float add = 0.0f) {
    // With k 1.25 and add 0.12, a channel of 0.4 becomes 0.62 and one of 0 becomes 0.12. Alpha is
    // kept as it is.
    return {clamp(c.r * k + add, 0.0f, 1.0f), clamp(c.g * k + add, 0.0f, 1.0f),
            clamp(c.b * k + add, 0.0f, 1.0f), c.a};
}

}  // namespace

void Control::setInteractable(bool interactable) {
    if (interactable == m_interactable)
        return;
    m_interactable = interactable;
    if (!interactable)
        releaseAll();
}

Widget* Control::hitWidget() const {
    return gameObject().getComponent<Widget>();
}

// The hit size counts only when both sides are positive. The point is taken into local space at
// the object's own depth, so its rotation and scale apply; a size of 100 x 40 accepts x from -50
// to 50 and y from -20 to 20, edges included.
bool Control::containsWorldPoint(Vec2 world) const {
    if (m_hitSize.x > 0.0f && m_hitSize.y > 0.0f) {
        const Vec3 p = transform().position();
        const Vec3 local = transform().inverseTransformPoint({world.x, world.y, p.z});
        return local.x >= -m_hitSize.x * 0.5f && local.x <= m_hitSize.x * 0.5f &&
               local.y >= -m_hitSize.y * 0.5f && local.y <= m_hitSize.y * 0.5f;
    }
    const Widget* w = hitWidget();
    return w && w->containsWorldPoint(world);
}

Vec3 Control::worldCenter() const {
    if (m_hitSize.x > 0.0f && m_hitSize.y > 0.0f)
        return transform().position();
    const Widget* w = hitWidget();
    return w ? w->worldPoint({0.5f, 0.5f}) : transform().position();
}

int Control::drawOrder() const {
    if (const Widget* w = hitWidget())
        return w->drawOrder();
    const Panel* panel = Panel::nearest(gameObject());
    return panel ? panel->depth() * kPanelDepthStride : 0;
}

void Control::setNeighbour(NavDirection direction, Control* neighbour) {
    m_neighbours[static_cast<size_t>(direction)] = Ref<Control>(neighbour);
}

Control* Control::neighbour(NavDirection direction) const {
    return m_neighbours[static_cast<size_t>(direction)].get();
}

void Control::setNavigation(Control* up, Control* down, Control* left, Control* right) {
    setNeighbour(NavDirection::Up, up);
    setNeighbour(NavDirection::Down, down);
    setNeighbour(NavDirection::Left, left);
    setNeighbour(NavDirection::Right, right);
}

bool Control::usable() const {
    return isAlive() && m_interactable && isActiveAndEnabled();
}

void Control::setColors(const ControlColors& colors) {
    m_colors = colors;
    m_colorsSet = true;
}

void Control::setTintTarget(Widget* widget) {
    m_tintTarget = Ref<Widget>(widget);
    // Null counts as set too: no widget is then tinted, not even the one on this object.
    m_tintTargetSet = true;
}

void Control::setTarget(GameObject* target) {
    m_target = Ref<GameObject>(target);
    // Here null goes back to the control's own object, while a target that was set and later
    // destroyed makes send drop the message.
    m_targetSet = target != nullptr;
}

void Control::send(const std::string& handler, const MessageArg& arg) const {
    if (handler.empty())
        return;
    GameObject* target = m_targetSet ? m_target.get() : &gameObject();
    if (target)
        target->sendMessage(handler, arg);
}

bool Control::pointerDown() {
    if (!usable())
        return false;
    // Both counts rise before onPress runs, so a handler that switches the control off leaves a
    // press for releaseAll to let go.
    ++m_overCount;
    if (m_pressCount++ == 0)
        onPress(true);
    return true;
}

// Each lift over the control can click, not just the last. With two fingers down, the first lift
// leaves one press and clicks without onPress(false); the second calls onPress(false) and then
// clicks.
void Control::pointerUp(bool wasOver, bool click) {
    if (m_pressCount <= 0)
        return;  // let go already (switched off or made non-interactable meanwhile)
    if (wasOver && m_overCount > 0)
        --m_overCount;
    const Ref<Control> self(this);
    if (--m_pressCount == 0) {
        m_overCount = 0;
        onPress(false);
    }
    // The release handler may have switched this control off or destroyed it.
    if (click && wasOver && self && usable())
        onClick();
}

void Control::pointerEnter() {
    // A pointer that merely hovers must not count, since m_overCount above zero shows the pressed
    // colour.
    if (m_pressCount > 0)
        ++m_overCount;
}

void Control::pointerExit() {
    if (m_overCount > 0)
        --m_overCount;
}

void Control::setSelectedState(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    onSelect(selected);
}

// Unlike the search in Anchor, this one ends at the first root found, even if its camera is null.
UICamera* Control::uiCamera() const {
    if (const Widget* w = hitWidget())
        return w->uiCamera();
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (UICamera* c = o->getComponent<UICamera>())
            return c;
        if (const UIRoot* r = o->getComponent<UIRoot>())
            return r->camera();
    }
    return nullptr;
}

void Control::releaseAll() {
    m_overCount = 0;
    if (m_pressCount > 0) {
        // Cleared before the handler runs, so a nested call finds nothing to release, and a
        // pointerUp that arrives later returns early.
        m_pressCount = 0;
        onPress(false);  // held flags set by the press must not stay set
    }
}

void Control::awake() {
    // A control with only a hit size (no widget) must still be on the interface layer.
    if (gameObject().layer() == 0)
        gameObject().setLayer(kUILayer);
    m_sequence = UIRegistry::of(engine()).nextSequence();
}

// The base colour is read once, before lateUpdate starts writing to the widget; reading it later
// would shade an already tinted colour.
void Control::start() {
    if (m_colorsSet)
        return;
    Widget* w = m_tintTargetSet ? m_tintTarget.get() : hitWidget();
    if (!w)
        return;
    // Shades of the widget's own colour, so a coloured button keeps its colour.
    const Color base = w->color();
    m_colors.normal = base;
    m_colors.hover = shade(base, 1.25f, 0.12f);
    m_colors.pressed = shade(base, 0.7f);
    m_colors.disabled = shade(base, 0.45f);
}

void Control::onEnable() {
    UIRegistry::of(engine()).add(*this);
}

void Control::onDisable() {
    releaseAll();
    m_hovered = false;
    if (UIRegistry* r = UIRegistry::find(engine()))
        r->remove(*this);
}

void Control::lateUpdate() {
    if (!m_tinting)
        return;
    Widget* w = m_tintTargetSet ? m_tintTarget.get() : hitWidget();
    if (!w)
        return;
    // Focus shows only to keyboard and gamepad users; mouse users see the hover instead.
    const UICamera* cam = uiCamera();
    const bool focusVisible = m_selected && cam && cam->scheme() == InputScheme::Controller;
    // Disabled outranks pressed, and pressed outranks hover. A held pointer that slid off no
    // longer counts as over, so the pressed colour goes while isPressed() stays true.
    Color c = m_colors.normal;
    if (!m_interactable)
        c = m_colors.disabled;
    else if (m_overCount > 0)
        c = m_colors.pressed;
    else if (m_hovered || focusVisible)
        c = m_colors.hover;
    w->setColor(c);
}

}  // namespace engine
