#pragma once
// A scene object: name, tag, layer, parent and children, an active flag, a transform and
// components. Objects are made by the Engine (createObject, instantiate) and owned by it.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/object_ref.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;

class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return m_engine; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    // Keeps the world position and rotation by default, as moving an object under another
    // should not make it jump.
    void setParent(GameObject* parent, bool keepWorldTransform = true);
    GameObject& root();

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void setActive(bool active);
    bool isDestroyed() const { return !isAlive(); }
    bool isLongLived() const;

    template <typename T, typename... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    return t;
        return nullptr;
    }

    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (T* t = getComponent<T>())
            return t;
        for (GameObject* child : m_children)
            if (T* t = child->getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }

    // Appends every T on this object and below (out is not cleared, so callers can reuse it).
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        for (const auto& c : m_components)
            if (!c->m_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    out.push_back(t);
        for (GameObject* child : m_children)
            child->getComponentsInChildren(out, includeInactive);
    }

    // Delivers to every handler of that name on this object's components; returns how many
    // handled it. No receiver is not an error.
    int sendMessage(std::string_view handlerName, const MessageArg& arg = {});
    // The same on this object and every active object below it.
    int broadcastMessage(std::string_view handlerName, const MessageArg& arg = {});

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Engine;
    friend class Component;

    void attach(std::unique_ptr<Component> component);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void propagateActivation(bool nowActive);
    void detachFromParent();

    Engine& m_engine;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_longLived = false;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
