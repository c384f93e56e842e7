#pragma once
// Behaviour attached to a scene object. The engine calls the lifecycle hooks:
//   awake      once, when the object is first active (at once if it already is)
//   onEnable   each time the component becomes active and enabled
//   start      once, before the first update or physics step it takes part in
//   fixedUpdate each physics step (0.02 s)
//   update     each frame
//   lateUpdate each frame, after every update
//   onDisable  each time it stops being active and enabled
//   onDestroy  once, when it or its object is destroyed
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/object_ref.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *m_owner; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Messages by handler name; the object's sendMessage reaches every handler of that name.
    void addMessageHandler(std::string name, MessageHandler handler);
    bool handleMessage(std::string_view name, const MessageArg& arg);

    // Calls fn after delaySeconds of game time (in a frame, after the updates), unless this
    // component is destroyed first.
    void invoke(float delaySeconds, std::function<void()> fn);
    void cancelInvokes();
    // Runs the routine at once up to its first wait; it ends with this component.
    void startRoutine(Routine routine);
    void stopAllRoutines();

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* m_owner = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false;  // onEnable has run without a matching onDisable
    bool m_destroyed = false;
    std::vector<std::pair<std::string, MessageHandler>> m_messageHandlers;
};

}  // namespace engine
