/*
 * Connects a component to its owner and to the engine, which holds the delayed calls and routines.
 * Enabling goes through the owner's activation, disabling runs the hook here, and messages run the
 * stored handlers in the order they were added.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Transform& Component::transform() const {
    return m_owner->transform();
}
Engine& Component::engine() const {
    return m_owner->engine();
}

bool Component::isActiveAndEnabled() const {
    return !m_destroyed && m_enabled && m_owner && m_owner->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled == m_enabled || m_destroyed)
        return;
    m_enabled = enabled;
    // Under an inactive object, or before awake, only the flag changes and no hook runs.
    if (!m_owner || !m_owner->activeInHierarchy() || !m_awoken)
        return;
    if (enabled) {
        m_owner->activateComponent(*this);
    } else if (m_enabledCalled) {
        // Cleared before the hook, so destroying the component inside onDisable does not run
        // onDisable a second time.
        m_enabledCalled = false;
        onDisable();
    }
}

void Component::addMessageHandler(std::string name, MessageHandler handler) {
    m_messageHandlers.emplace_back(std::move(name), std::move(handler));
}

bool Component::handleMessage(std::string_view name, const MessageArg& arg) {
    bool handled = false;
    // Index loop: a handler may add handlers.
    for (size_t i = 0; i < m_messageHandlers.size() && !m_destroyed; ++i) {
        if (m_messageHandlers[i].first != name)
            continue;
        MessageHandler handler = m_messageHandlers[i].second;  // survives the handler removing itself
        handler(arg);
        handled = true;
    }
    return handled;
}

void Component::invoke(float delaySeconds, std::function<void()> fn) {
    // A destroyed component queues nothing; destroyComponentNow has already cancelled its calls.
    if (!m_destroyed)
        engine().queueInvoke(*this, delaySeconds, std::move(fn));
}

void Component::cancelInvokes() {
    engine().cancelInvokes(*this);
}

void Component::startRoutine(Routine routine) {
    if (!m_destroyed && routine.valid())
        engine().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    engine().stopRoutines(*this);
}

}  // namespace engine
