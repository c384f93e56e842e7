/*
 * Keeps the scene tree and turns changes in it into awake, onEnable and onDisable calls on
 * components. setParent and setActive compare activeInHierarchy before and after the change, and
 * walk the subtree only when the answer flipped. While the engine is constructing, activation is
 * queued in the engine instead of run. Callbacks can add components or destroy objects, so the
 * loops go by index and test isAlive again at each step.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : m_engine(engine), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

// Walks up until it meets a switched-off object. Only this object's own life is tested, so a
// destroyed one is inactive whatever the flags say.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->m_parent)
        if (!o->m_activeSelf)
            return false;
    return isAlive();
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->m_parent)
        o = o->m_parent;
    return *o;
}

bool GameObject::isLongLived() const {
    const GameObject* o = this;
    while (o->m_parent)
        o = o->m_parent;
    return o->m_longLived;
}

void GameObject::detachFromParent() {
    if (!m_parent)
        return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void GameObject::setParent(GameObject* parent, bool keepWorldTransform) {
    if (parent == m_parent || isDestroyed())
        return;
    if (parent && parent->isDestroyed())
        return;
    for (GameObject* p = parent; p; p = p->m_parent)
        if (p == this)
            return;  // would make a cycle

    // World values must be read before the relinking below, because they are computed through
    // m_parent.
    const Vec3 worldPosition = m_transform.position();
    const float worldRotation = m_transform.rotation();
    const Vec3 worldScale = m_transform.lossyScale();
    const bool wasActive = activeInHierarchy();

    detachFromParent();
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);

    if (keepWorldTransform) {
        // The setters work through the new parent, so they must come after m_parent is changed.
        m_transform.setPosition(worldPosition);
        m_transform.setRotation(worldRotation);
        const Vec3 ps = parent ? parent->transform().lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
        // World scale 6 under a parent of scale 2 gives local scale 3. A zero parent axis can't be
        // divided out, so the world value is stored instead.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        m_transform.setLocalScale(
            {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive)
        propagateActivation(nowActive);
}

void GameObject::setActive(bool active) {
    if (active == m_activeSelf || isDestroyed())
        return;
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    // Switching on a child of an inactive parent changes only its flag: both answers are false,
    // and the callbacks wait until the parent is activated.
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive)
        propagateActivation(nowActive);
}

void GameObject::propagateActivation(bool nowActive) {
    // Only activation is put off; deactivation goes on even during construction.
    if (m_engine.constructing() && nowActive) {
        m_engine.m_deferredActivation.emplace_back(this);
        return;
    }
    // The size is read again each time, so components added by a callback are reached too;
    // m_awoken and m_enabledCalled keep a second visit from repeating awake or onEnable.
    for (size_t i = 0; i < m_components.size() && isAlive(); ++i) {
        Component& c = *m_components[i];
        if (c.m_destroyed)
            continue;
        if (nowActive)
            activateComponent(c);
        else
            deactivateComponent(c);
    }
    for (size_t i = 0; i < m_children.size() && isAlive(); ++i) {
        GameObject* child = m_children[i];
        // A child with its own flag off was inactive before and stays so, and with it everything
        // below.
        if (child->m_activeSelf)
            child->propagateActivation(nowActive);
    }
}

void GameObject::activateComponent(Component& c) {
    if (c.m_destroyed || !activeInHierarchy())
        return;
    if (!c.m_awoken) {
        // Set before the call, so that re-entry from awake cannot run it twice.
        c.m_awoken = true;
        c.awake();
        // awake may have destroyed the component or switched the object off, and then onEnable
        // must not follow.
        if (c.m_destroyed || !activeInHierarchy())
            return;
    }
    if (c.m_enabled && !c.m_enabledCalled) {
        c.m_enabledCalled = true;
        c.onEnable();
        if (c.m_destroyed)
            return;
    }
    if (c.m_enabled && !c.m_started)
        m_engine.m_pendingStart.emplace_back(&c);
}

void GameObject::deactivateComponent(Component& c) {
    // Switching an object off ends the routines of its components, as a scene switch does.
    m_engine.stopRoutines(c);
    // onDisable runs only as the partner of an earlier onEnable; clearing the flag lets the next
    // activation call onEnable again.
    if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        c.onDisable();
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_owner = this;
    m_components.push_back(std::move(component));
    // The component is still stored, so the reference returned by addComponent stays valid, but
    // marked destroyed it is never awoken.
    if (isDestroyed()) {
        c.m_destroyed = true;
        return;
    }
    if (!activeInHierarchy())
        return;
    if (m_engine.constructing()) {
        m_engine.m_deferredActivation.emplace_back(this);
        return;
    }
    activateComponent(c);
}

// Does not ask whether the object is active, unlike broadcastMessage, so components of a
// switched-off object are reached as well.
int GameObject::sendMessage(std::string_view handlerName, const MessageArg& arg) {
    int handled = 0;
    for (size_t i = 0; i < m_components.size() && isAlive(); ++i) {
        Component& c = *m_components[i];
        if (!c.m_destroyed && c.handleMessage(handlerName, arg))
            ++handled;
    }
    return handled;
}

int GameObject::broadcastMessage(std::string_view handlerName, const MessageArg& arg) {
    if (!activeInHierarchy())
        return 0;
    int handled = sendMessage(handlerName, arg);
    for (size_t i = 0; i < m_children.size() && isAlive(); ++i)
        handled += m_children[i]->broadcastMessage(handlerName, arg);
    return handled;
}

}  // namespace engine
